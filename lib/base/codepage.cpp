#include "base/codepage.h"

#include <cstddef>
#include <cstdint>

#include "base/cp437.h"

namespace vorn {

namespace {

// The length of the UTF-8 character that lead begins, or 0 where no character begins so.
std::size_t utf8length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether the length bytes at the front of text are one well-formed UTF-8 character: its
// continuation bytes, and no longer form than the character needs, no surrogate, nothing past
// U+10FFFF.
bool wellformed(std::string_view text, std::size_t length) {
    if (length == 0 || text.size() < length) return false;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
    const auto lead = static_cast<unsigned char>(text[0]);
    const auto second = static_cast<unsigned char>(length > 1 ? text[1] : 0);
    if (lead == 0xE0 && second < 0xA0) return false;
    if (lead == 0xED && second >= 0xA0) return false;
    if (lead == 0xF0 && second < 0x90) return false;
    if (lead == 0xF4 && second >= 0x90) return false;
    return true;
}

// The byte of the code page whose character is this UTF-8 one; "?" where it has none.
char codepagebyte(std::string_view character) {
    if (character.size() == 1) {
        const auto b = static_cast<unsigned char>(character[0]);
        return b >= 0x20 && b < 0x7F ? character[0] : '?';
    }
    for (std::size_t i = 0; i < cp437::upperhalf.size(); ++i)
        if (cp437::upperhalf[i] == character) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string incodepage(std::string_view utf8) {
    std::string text;
    while (!utf8.empty()) {
        const std::size_t length = utf8length(static_cast<unsigned char>(utf8[0]));
        if (!wellformed(utf8, length)) {
            text += '?';
            utf8.remove_prefix(1);
            continue;
        }
        text += codepagebyte(utf8.substr(0, length));
        utf8.remove_prefix(length);
    }
    return text;
}

}  // namespace vorn
