#include "sarnet/sarnet.h"

#include <string_view>

#include "base/decimal.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

struct flagword {
    bool usertype::*flag;
    std::string_view word;
};

constexpr flagword firstflags[] = {
    {&usertype::hotkeys, "HOTKEYS "},     {&usertype::notavail, "NOCHAT "},
    {&usertype::fsr, "FULLSCREENEDITOR "}, {&usertype::nerd, "NOYELLING "},
    {&usertype::noulist, "NOUSERLIST"},
};

constexpr flagword secondflags[] = {
    {&usertype::badlogon, "BADLOGON "}, {&usertype::ibmchars, "IBM "},
    {&usertype::bored, "BORED "},       {&usertype::more, "MORE "},
    {&usertype::configured, "VORNBEFORE "}, {&usertype::cls, "CLS"},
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
    con.writeln("          Name: ", user.name);
    con.writeln("          City: ", user.city);
    con.writeln("         Alias: ", user.alias);
    con.writeln("         Phone: ", user.phone);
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
    con.writeln("  Message Area: ", user.msg);
    con.writeln("     File Area: ", user.files);
    con.writeln("          Keys: ", user.keys);
    con.writeln(flagline(user, firstflags));
    con.writeln(flagline(user, secondflags));
}

}  // namespace

int sarnet(console& con) {
    vornuserstartup();
    con.writeln();
    con.write("Enter User Number to Read? ");
    // The low 16 bits name the user: -1 reads user 65535, 65536 reads user 0.
    const auto i = static_cast<std::uint16_t>(con.readnumber());
    con.writeln();
    con.writeln();

    usertype user;
    if (!readvornuser(i, user)) {
        con.writeln("Unable to read ", userfilename);
        con.writeln();
        return 1;
    }
    con.writeln();
    showuser(con, user);
    return 0;
}

}  // namespace vorn
