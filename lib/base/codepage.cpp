#include "base/codepage.h"

#include <cstddef>

#include "base/cp437.h"
#include "base/utf8.h"

namespace vorn {

namespace {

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
        const utf8char c = frontchar(utf8);
        text += c.wellformed ? codepagebyte(utf8.substr(0, c.length)) : '?';
        utf8.remove_prefix(c.length);
    }
    return text;
}

}  // namespace vorn
