#include "base/decimal.h"

namespace vorn::decimaldetail {

// 1,000,000 to 4,294,967,295: one to four digits, then two groups of three in full.
char* putmillions(char* at, std::uint32_t value) {
    const std::uint32_t millions = value / 1000000, rest = value - millions * 1000000;
    if (millions < 1000) {
        at = putleading(at, millions);
    } else {
        const std::uint32_t billions = millions / 1000;  // at most 4
        *at++ = static_cast<char>('0' + billions);
        putfull(at, millions - billions * 1000);
        at += 3;
    }
    const std::uint32_t thousands = rest / 1000;
    putfull(at, thousands);
    putfull(at + 3, rest - thousands * 1000);
    return at + 6;
}

}  // namespace vorn::decimaldetail
