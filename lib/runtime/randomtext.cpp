/*
 * Takes eight hex digits from each random number, lowest four bits first, and stops partway
 * through one when count is reached.
 */
#include "runtime/randomtext.h"

#include "platform/random.h"

namespace vorn {

std::string randomhex(std::size_t count) {
    constexpr char hex[] = "0123456789abcdef";
    std::string text;
    while (text.size() < count) {
        std::uint32_t bits = randomnumber();
        for (int digit = 0; digit < 8 && text.size() < count; ++digit, bits >>= 4) text += hex[bits & 15];
    }
    return text;
}

}  // namespace vorn
