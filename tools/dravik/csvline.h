// One exported user as a line of USER.CSV, and the header that names its 38 columns.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/spanwriter.h"
#include "base/textform.h"
#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"
#include "vornuser/userbuf.h"
#include "vornuser/usertype.h"

namespace vorn {

inline constexpr std::string_view csvheader1 =
    "NAME,CITY,ALIAS,PHONE,PASSWORD,TIMES,HELP,VIDEO,HOTKEYS,NOTAVAIL,FSR,NERD,NOULIST,BADLOGON,IBMCHARS";
inline constexpr std::string_view csvheader2 =
    ",BORED,MORE,CONFIGURED,CLS,PRIV,DELFLAG,WIDTH,LEN,CREDIT,DEBIT,XP_PRIV,XP_DATE,XP_MINS,XP_FLAG,LUDATE";
inline constexpr std::string_view csvheader3 = ",KEYS,LANG,PROTO,UP,DOWN,MSG,FILES,COMPRESS";

inline constexpr std::size_t csvcolumns = 38;

namespace csvwidth {

// A quoted text of n characters, each of which may be a double quote written twice, or a
// character of three bytes in UTF-8.
constexpr std::size_t quoted(std::size_t n) { return 2 + std::max(2 * n, formwidth(n)); }

template <std::size_t N>
constexpr std::size_t longest(const std::array<std::string_view, N>& names) {
    std::size_t width = 0;
    for (std::string_view name : names) width = std::max(width, name.size());
    return width;
}

constexpr std::size_t texts = quoted(userbuf::name.size) + quoted(userbuf::city.size) + quoted(userbuf::alias.size) +
                              quoted(userbuf::phone.size) + quoted(0) + quoted(userbuf::msg.size) +
                              quoted(userbuf::files.size) + 2 + keyletters.size();
constexpr std::size_t words = longest(helpref) + longest(videoref) + 11 * yesnowidth + 2 * longest(accessref) +
                              2 * std::max(datewidth, isodatewidth);
constexpr std::size_t numbers =
    4 * decimalwidth<std::uint16_t>() + 6 * decimalwidth<std::uint8_t>() + 3 * decimalwidth<std::int32_t>();

}  // namespace csvwidth

// The longest line a user can give, without its line end: its texts, words and numbers at
// their widest, and the 37 commas between the columns.
inline constexpr std::size_t csvlinemax = csvwidth::texts + csvwidth::words + csvwidth::numbers + csvcolumns - 1;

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
std::size_t writecsvline(const usertype& user, csvform form, std::span<char, csvlinemax> line);

}  // namespace vorn
