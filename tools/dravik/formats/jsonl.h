// One exported user as a line of the JSON Lines export: an object of the columns (columns.h),
// texts as UTF-8 with every character JSON asks to escape escaped, and DEL besides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "dravik/formats/columns.h"
#include "vornuser/storeduser.h"

namespace vorn {

// Copies of a size known at compile time run past what counts of them: a text's bytes are
// copied eight at a time, of which at most six count ("\u001b"), and the columns' names 32 at a
// time.
inline constexpr std::size_t jsontextcopy = 8;
inline constexpr std::size_t jsonnamecopy = 32;

namespace jsonwidth {
// A text of n stored bytes: each byte as at most six, between quotes.
constexpr std::size_t text(std::size_t n) { return 2 + 6 * n; }

constexpr std::size_t value(const column& c) {
    switch (c.type) {
        case columntype::integer: return c.widest;
        case columntype::text: return text(c.widest);
        case columntype::keys: return 2 + c.widest;                            // the letters of the keys held
        case columntype::word: return std::max<std::size_t>(4, 2 + c.widest);  // null, or the word quoted
        case columntype::boolean: return 5;                                    // false
        case columntype::timestamp: return std::max<std::size_t>(4, 2 + isostampwidth);
        case columntype::blank: return 0;  // in no schema
    }
    return 0;
}

// Every column as "name":value, parted by commas, in braces.
constexpr std::size_t line() {
    std::size_t width = 2 + (columncount - 1);
    for (const column& c : columns) width += 2 + c.name.size() + 1 + value(c);
    return width;
}
}  // namespace jsonwidth

// The longest line a user can give, without its line end.
inline constexpr std::size_t jsonlinemax = jsonwidth::line();
// The room a line is written in: the longest line, and what the copies run past it.
inline constexpr std::size_t jsonlineroom = jsonlinemax + jsonnamecopy;

// Writes user number's object, without a line end, at the start of line; returns its length.
// asciionly writes every character past ASCII as its \uXXXX escape (for a terminal that takes
// no UTF-8).
std::size_t writejsonline(std::uint16_t number, const storeduser& user, std::span<char, jsonlineroom> line,
                          bool asciionly = false);

}  // namespace vorn
