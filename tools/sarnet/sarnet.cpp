#include "sarnet/sarnet.h"

#include <string_view>

#include "base/decimal.h"
#include "base/numbertext.h"
#include "common/userfileuse.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

struct flagword {
    bool usertype::*flag;
    std::string_view word;
};

constexpr flagword firstflags[] = {
    {&usertype::hotkeys, "HOTKEYS "}, {&usertype::notavail, "NOCHAT "},   {&usertype::fsr, "FULLSCREENEDITOR "},
    {&usertype::nerd, "NOYELLING "},  {&usertype::noulist, "NOUSERLIST"},
};

constexpr flagword secondflags[] = {
    {&usertype::badlogon, "BADLOGON "}, {&usertype::ibmchars, "IBM "},          {&usertype::bored, "BORED "},
    {&usertype::more, "MORE "},         {&usertype::configured, "VORNBEFORE "}, {&usertype::cls, "CLS"},
};

template <std::size_t N>
string255 flagline(const usertype& user, const flagword (&words)[N]) {
    string255 line;
    for (const flagword& w : words) {
        if (user.*w.flag) line.append(w.word);
    }
    return line;
}

void showuser(console& con, const usertype& user) {
    const std::string_view stars = "****************";  // a password holds at most 16
    con.writeln("          Name: ", boardtext{user.name});
    con.writeln("          City: ", boardtext{user.city});
    con.writeln("         Alias: ", boardtext{user.alias});
    con.writeln("         Phone: ", boardtext{user.phone});
    con.writeln("     Time Left: ", decimal(user.timeremaining));
    con.writeln("      Password: ", stars.substr(0, user.pwd.size()));
    con.writeln("  Times Called: ", decimal(user.times));
    con.writeln("     Help Byte: ", decimal(user.help));
    con.writeln("    Video Byte: ", decimal(user.video));
    con.writeln("     Priv Byte: ", decimal(user.priv));
    con.writeln("    Time Today: ", decimal(user.time));
    con.writeln("  Screen Width: ", decimal(user.width));
    con.writeln(" Screen Length: ", decimal(user.len));
    con.writeln("       Uploads: ", decimal(user.up));
    con.writeln("     Downloads: ", decimal(user.down));
    con.writeln("Download Today: ", decimal(user.downtoday));
    con.writeln("  Message Area: ", boardtext{user.msg});
    con.writeln("     File Area: ", boardtext{user.files});
    con.writeln("          Keys: ", user.keys);
    con.writeln(flagline(user, firstflags));
    con.writeln(flagline(user, secondflags));
}

bool checknumber(const char* operand, usageproblem& problem) {
    if (parsenumber(operand)) return true;
    problem = badoperand(operand, "is not a number");
    return false;
}

}  // namespace

const programinfo sarnetinfo = {
    "sarnet",
    "[OPTION]... [NUMBER]",
    "Shows the record of user NUMBER of the board's user file. Without NUMBER, asks for it.\n"
    "NUMBER is decimal with an optional sign, or $ and hexadecimal digits; its low 16 bits\n"
    "are the user number, so -1 is user 65535 (give it after --: sarnet -- -1).\n",
    "",
    "Exit status: 0 when the record was shown, 1 when it could not be read, 64 for a command\n"
    "line it does not take, else the run-time error number (see sarnet(1)).\n",
    false,
    breakecho::silent,
    checknumber,
};

int sarnet(console& con, const runsettings& run) {
    startuserfile(run);
    con.writeln();
    std::int32_t number = 0;
    if (run.operand) {
        number = parsenumber(run.operand).value_or(0);
    } else {
        con.write("Enter User Number to Read? ");
        number = con.readnumber();
    }
    // The low 16 bits name the user: -1 reads user 65535, 65536 reads user 0.
    const auto i = static_cast<std::uint16_t>(number);
    con.writeln();
    con.writeln();

    usertype user;
    if (!readvornuser(i, user)) {
        stoporwarnunopened(run);
        con.writeln("Unable to read ", nametext{userfilepath()});
        con.writeln();
        return 1;
    }
    con.writeln();
    showuser(con, user);
    return 0;
}

}  // namespace vorn
