// One exported user as a line of USER.CSV, and the header that names its 38 columns.
#pragma once

#include <string>
#include <string_view>

#include "usertype.h"

namespace vorn {

inline constexpr std::string_view csvheader1 =
    "NAME,CITY,ALIAS,PHONE,PASSWORD,TIMES,HELP,VIDEO,HOTKEYS,NOTAVAIL,FSR,NERD,NOULIST,BADLOGON,IBMCHARS";
inline constexpr std::string_view csvheader2 =
    ",BORED,MORE,CONFIGURED,CLS,PRIV,DELFLAG,WIDTH,LEN,CREDIT,DEBIT,XP_PRIV,XP_DATE,XP_MINS,XP_FLAG,LUDATE";
inline constexpr std::string_view csvheader3 = ",KEYS,LANG,PROTO,UP,DOWN,MSG,FILES,COMPRESS";

inline constexpr std::size_t csvcolumns = 38;

// Replaces line with the user's 38 columns, without a line end. Texts are quoted, with each
// double quote inside doubled so that the line parses as 38 columns; the password column is
// always empty. The line is never cut, however long the texts make it.
void buildcsvline(const usertype& user, std::string& line);

}  // namespace vorn
