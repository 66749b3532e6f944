/*
 * Decodes the character at the front of a text: the lead byte fixes the length, each continuation
 * byte adds six bits, and the result is range-checked.
 */
#include "base/utf8.h"

#include <array>

namespace vorn {

utf8char frontchar(std::string_view text) {
    constexpr utf8char malformed = {0xFFFD, 1, false};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1, true};
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) return malformed;
    // The mask keeps the lead's payload bits: for E2 82 AC it is 0x0F, giving 2, then 0x82, then
    // 0x20AC.
    char32_t point = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return malformed;
        point = point << 6 | (next & 0x3Fu);
    }
    // Indexed by length; E0 80 80 passes the byte tests but decodes to 0, below 0x800, so it is
    // refused.
    constexpr std::array<char32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return malformed;
    return {point, length, true};
}

}  // namespace vorn
