// One exported user as a line of USER.CSV, and the header that names its 38 columns.
#pragma once

#include <array>
#include <string_view>

#include "usertype.h"

namespace vorn {

inline constexpr std::string_view csvheader1 =
    "NAME,CITY,ALIAS,PHONE,PASSWORD,TIMES,HELP,VIDEO,HOTKEYS,NOTAVAIL,FSR,NERD,NOULIST,BADLOGON,IBMCHARS";
inline constexpr std::string_view csvheader2 =
    ",BORED,MORE,CONFIGURED,CLS,PRIV,DELFLAG,WIDTH,LEN,CREDIT,DEBIT,XP_PRIV,XP_DATE,XP_MINS,XP_FLAG,LUDATE";
inline constexpr std::string_view csvheader3 = ",KEYS,LANG,PROTO,UP,DOWN,MSG,FILES,COMPRESS";

inline constexpr std::size_t csvcolumns = 38;

// The longest line a user can give: seven texts of nothing but double quotes (each written
// twice) and the key string, all quoted, 304 characters; eleven flags, four names and two
// dates, 59; thirteen numbers at their widest, 71; and 37 commas.
inline constexpr std::size_t csvlinemax = 304 + 59 + 71 + 37;
using csvlinebuffer = std::array<char, csvlinemax>;

// Writes the user's 38 columns into buffer, without a line end, and returns the line. Texts
// are quoted, with each double quote inside doubled so that the line parses as 38 columns;
// the password column is always empty. The line is never cut, however long the texts are.
std::string_view buildcsvline(const usertype& user, csvlinebuffer& buffer);

}  // namespace vorn
