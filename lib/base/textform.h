// The forms in which the board's own texts, code page 437 bytes from the user file, are
// written out: as stored, as UTF-8, or made safe for a terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/cp437.h"
#include "base/spanwriter.h"

namespace vorn {

enum class textform {
    stored,         // the bytes as they are stored
    utf8,           // UTF-8: exactly what iconv -f CP437 -t UTF-8 makes of the bytes
    terminalutf8,   // UTF-8, and bytes 1-31 and 127 as the glyphs the board drew for them
    terminalascii,  // printable ASCII as it is, every other byte as "?"
};

// Whether the form is one made safe for a terminal.
constexpr bool forterminal(textform form) { return form == textform::terminalutf8 || form == textform::terminalascii; }

// The most bytes a text of n stored bytes takes in any form.
constexpr std::size_t formwidth(std::size_t n) { return n * cp437::longestutf8; }

// Each byte in a form, for writers that take a text a byte at a time: its bytes there, and how
// many of them count. Copying all three whatever the count is quicker than copying the count.
struct formbyte {
    std::array<char, cp437::longestutf8> bytes;
    std::uint8_t length;
};
using formtable = std::array<formbyte, 256>;
const formtable& formof(textform form);

// Appends text in the given form, all of it or, when out has no room, nothing. In the two
// terminal forms no byte can make a control character or begin an escape sequence.
[[nodiscard]] bool putinform(spanwriter& out, std::string_view text, textform form);

// Appends text with its control characters as "?": C0 and DEL, and C1 whether raw (a byte 128
// to 159 that is no part of a UTF-8 character) or as UTF-8 (U+0080 to U+009F); the rest of a
// UTF-8 text as it is. All of it or nothing, for the names and words an operator gave that are
// shown back where a terminal may read them.
[[nodiscard]] bool putcontrolsshown(spanwriter& out, std::string_view text);

}  // namespace vorn
