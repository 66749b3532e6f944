// One exported user as a line of USER.CSV, and the header that names its 38 columns (columns.h).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/decimal.h"
#include "base/spanwriter.h"
#include "base/textform.h"
#include "dravik/formats/columns.h"
#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"
#include "vornuser/storeduser.h"
#include "vornuser/userbuf.h"

namespace vorn {

// The header line, without its line end: the columns' names, parted by commas.
inline constexpr auto csvheaderbytes = [] {
    constexpr std::size_t length = [] {
        std::size_t n = csvcolumns - 1;
        for (const column& c : csvcolumnlist) n += c.csvname.size();
        return n;
    }();
    std::array<char, length> line{};
    std::size_t at = 0;
    for (const column& c : csvcolumnlist) {
        if (at > 0) line[at++] = ',';
        for (char ch : c.csvname) line[at++] = ch;
    }
    return line;
}();
inline constexpr std::string_view csvheader(csvheaderbytes.data(), csvheaderbytes.size());

namespace csvwidth {
// A quoted text of n characters, each of which may be a double quote written twice, or a
// character of three bytes in UTF-8.
constexpr std::size_t quoted(std::size_t n) { return 2 + std::max(2 * n, formwidth(n)); }
constexpr std::size_t value(const column& c) {
    switch (c.type) {
        case columntype::integer: return c.widest;
        case columntype::text: return quoted(c.widest);
        case columntype::keys: return 2 + c.widest;  // a letter or a blank a key, quoted
        case columntype::word: return c.widest;
        case columntype::boolean: return yesnowidth;
        case columntype::timestamp: return std::max(datewidth, isodatewidth);
        case columntype::blank: return 2;
    }
    return 0;
}
// Every column at its widest, and the commas between them.
constexpr std::size_t line() {
    std::size_t width = csvcolumns - 1;
    for (const column& c : csvcolumnlist) width += value(c);
    return width;
}
}  // namespace csvwidth

// The longest line a user can give, without its line end; and the room a line is written in,
// which copies of a known size may run past it into.
inline constexpr std::size_t csvlinemax = csvwidth::line();
inline constexpr std::size_t csvlineroom = csvlinemax + decimalslack;

// How a line is written: its texts' form, and its dates as YYYYMMDD or, with isodates, as
// YYYY-MM-DD (empty where the date is no real date).
struct csvform {
    textform texts = textform::stored;
    bool isodates = false;
};

// Writes the user's 38 columns, without a line end, at the start of line and returns their
// length. Texts are quoted, in the given form, with each double quote inside doubled so that
// the line parses as 38 columns; the password column is always empty. The line is never cut,
// however long the texts are.
std::size_t writecsvline(const storeduser& user, csvform form, std::span<char, csvlineroom> line);

}  // namespace vorn
