// UTF-8 read a character at a time, for the texts people type.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn {

struct utf8char {
    char32_t point;      // the character's code point; U+FFFD where none is well formed
    std::size_t length;  // its bytes; 1 where none is well formed
    bool wellformed;     // whether a well-formed character begins the text: no stray or cut byte, no
                         // overlong form, no surrogate, nothing past U+10FFFF
};

// The character at the front of text, which is not empty.
utf8char frontchar(std::string_view text);

}  // namespace vorn
