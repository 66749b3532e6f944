#include "base/decimal.h"

namespace vorn::decimaldetail {

namespace {

// value, below 10,000, as exactly four digits.
void putfour(char* at, std::uint32_t value) {
    puttwodigits(at, value / 100);
    puttwodigits(at + 2, value % 100);
}

// value, below 100, as one or two digits.
char* putsmall(char* at, std::uint32_t value) {
    if (value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    puttwodigits(at, value);
    return at + 2;
}

// value, below 10,000, as one to four digits.
char* putuptofour(char* at, std::uint32_t value) {
    if (value < 100) return putsmall(at, value);
    at = putsmall(at, value / 100);
    puttwodigits(at, value % 100);
    return at + 2;
}

}  // namespace

// In groups of four digits: the first as long as it needs, the rest in full.
char* putunsigned(char* at, std::uint32_t value) {
    if (value < 10000) return putuptofour(at, value);
    if (value < 100000000) {
        at = putuptofour(at, value / 10000);
        putfour(at, value % 10000);
        return at + 4;
    }
    at = putsmall(at, value / 100000000);  // at most 42
    const std::uint32_t rest = value % 100000000;
    putfour(at, rest / 10000);
    putfour(at + 4, rest % 10000);
    return at + 8;
}

}  // namespace vorn::decimaldetail
