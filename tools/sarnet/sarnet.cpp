/*
 * Shows user records of the board's user file on the console, picked by number, by whole name or
 * by part of a name. checkline settles the command line and turns the operand into run.number, on
 * which the main block relies. A number leads to one direct read; a name leads to a scan in
 * showmatching, which the two searches share, each handing it its own test. Both ways print
 * through showuser, and both return notfound_exit_code when they end without a record to show.
 */
#include "sarnet/sarnet.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/decimal.h"
#include "base/namematch.h"
#include "base/numbertext.h"
#include "common/userfileuse.h"
#include "common/userscan.h"
#include "runtime/typedtext.h"
#include "vornuser/unpack.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

// Pairs a bool member of usertype with the word that stands for it, so that a new flag needs only
// a table entry. The order of a table is the order on the screen, and each word but a table's last
// carries its own trailing blank.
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

// Joins the words of the flags that are set. With hotkeys and fsr alone set, firstflags gives
// "HOTKEYS FULLSCREENEDITOR ", trailing blank included; with none set the line is empty and
// showuser still writes it. All of firstflags together take 52 characters.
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
    // One star for each character, so a password of 5 shows "*****". substr stops at the end of
    // stars, so a greater size would still give 16.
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

// Says on standard error how many users the user file holds: "holds 20 users, 0 to 19".
void sayhowmany(const runsettings& run) {
    const userfilescan file;
    const std::optional<std::uint64_t> records = file.isopen() ? userfilerecords() : std::nullopt;
    if (!records || !run.diag) return;
    // Room for two numbers at their widest and 32 characters of words. The longest wording, that
    // for files past userlimit, has 39 characters but only one number, so the other number's room
    // takes the excess.
    constexpr std::size_t widest = decimalwidth<std::uint64_t>();
    shortstring<2 * widest + 32> words("holds ");
    words.append(decimal(static_cast<std::int64_t>(*records)));
    if (*records == 0) {
        words.append(" whole users");
    } else if (*records == 1) {
        // A single record gets its own wording, as "0 to 0" would read oddly.
        words.append(" user, 0");
    } else if (*records <= userlimit) {
        words.append(" users, 0 to ");
        // Cannot wrap below zero, as an empty file was dealt with above. 65536 records still give
        // "0 to 65535"; one more takes the last branch.
        words.append(decimal(static_cast<std::int64_t>(*records - 1)));
    } else {
        words.append(" users; user numbers end at 65535");
    }
    run.diag->say(userfilepath(), words);
}

bool checkline(sarnetrun& line, usageproblem& problem) {
    // A null pointer means not given, so an empty --name still counts as given.
    if ((line.operand ? 1 : 0) + (line.name ? 1 : 0) + (line.find ? 1 : 0) > 1) {
        problem = "give one of NUMBER, --name and --find";
        return false;
    }
    // An empty text is found at the start of every name, so the search would show all users.
    if (line.find && *line.find == '\0') {
        problem = "--find needs a part of a name to look for";
        return false;
    }
    // The operand is read as the same text typed at the prompt would be; a blank one, which
    // there would wait for more, is none.
    if (!line.operand) return true;
    const std::string_view word = numberwordof(line.operand);
    const std::optional<std::int32_t> number = word.empty() ? std::nullopt : parsenumber(word);
    line.number = number.value_or(0);
    if (number) return true;
    problem = badoperand(line.operand, "is not a number");
    return false;
}

// Shows every user whose name matches, each after its number; 1 and a line on standard error
// when there is none (absent: "no user is named NAME").
template <typename Matches>
int showmatching(console& con, const sarnetrun& run, Matches&& matches, std::string_view absent,
                 std::string_view typed) {
    // One buffer serves all matches. The test unpacks only the name of a record; the whole record
    // is unpacked once it has matched.
    usertype user;
    const scanresult result = scanusers(
        con, [&](recordbytes record) { return matches(unpackname(record).view()); },
        [&](std::uint16_t number, recordbytes record) {
            unpackuser(record, user);
            con.writeln();
            con.writeln("   User Number: ", decimal(number));
            showuser(con, user);
        });
    if (!result.opened) stoporwarnunopened(run);
    // Where this returns, users shown before the fault still count, and the result is 0.
    stoporwarnunread(run, result.fault);
    if (result.reported > 0) return 0;
    if (run.diag) {
        // The typed text has no fixed limit, hence a std::string here and not a shortstring.
        std::string words(absent);
        words.append(typed);
        run.diag->say(userfilepath(), words);
    }
    return notfound_exit_code;
}

// The users named name, typed in the locale's encoding, but for the case of any letter.
int showbyname(console& con, const sarnetrun& run, std::string_view name) {
    // Folded once, before the scan. Both sides must go through the same fold, or equal names would
    // compare unequal.
    const std::u32string wanted = typednamekey(typedutf8(name), namefold::caseonly);
    return showmatching(
        con, run, [&](std::string_view stored) { return storednamekey(stored, namefold::caseonly) == wanted; },
        "no user is named ", name);
}

// The users whose name holds text, but for case and accents.
int showbypart(console& con, const sarnetrun& run, std::string_view text) {
    // The match may begin anywhere in the name: "rene" finds both "René" and "Irene".
    const std::u32string wanted = typednamekey(typedutf8(text), namefold::caseandaccents);
    return showmatching(
        con, run,
        [&](std::string_view stored) {
            return storednamekey(stored, namefold::caseandaccents).find(wanted) != std::u32string::npos;
        },
        "no user's name holds ", text);
}

// The handlers of --name and --find keep the pointer and not a copy, so the argument's text must
// outlive the run. An option given twice keeps its last value.
constexpr option<sarnetrun> options[] = {
    fileoption<sarnetrun>,
    {{'\0', "name", "NAME"},
     "show every user named NAME, any letter in either case, each with the user's number",
     [](sarnetrun& run, const char* value, usageproblem&) {
         run.name = value;
         run.answered = true;
         return true;
     }},
    {{'\0', "find", "TEXT"},
     "show every user whose name holds TEXT, case and accents aside, each with the user's number",
     [](sarnetrun& run, const char* value, usageproblem&) {
         run.find = value;
         run.answered = true;
         return true;
     }},
    quietoption<sarnetrun>,
    utf8option<sarnetrun>,
    helpoption<sarnetrun>,
    versionoption<sarnetrun>,
};

}  // namespace

const programdef<sarnetrun> sarnetprogram = {
    {
        "sarnet",
        userfilename.data(),
        "[OPTION]... [NUMBER]",
        "Shows the record of user NUMBER of the board's user file. Without NUMBER, asks\n"
        "for it. NUMBER is decimal with an optional sign, or $ and hexadecimal digits, of\n"
        "at most 32 characters; its low 16 bits are the user number, so -1 is user 65535\n"
        "(give it after --: sarnet -- -1).\n",
        "Exit status: 0 when the record was shown, 1 when it could not be read (or,\n"
        "with --name or --find, no user matches), 64 for a command line it does not\n"
        "take, 141 when the reader of its output went away, 255 after Ctrl-C, else the\n"
        "run-time error number (see sarnet(1)).\n",
        breakecho::silent,
    },
    options,
    nullptr,
    checkline,
    sarnet,
};

int sarnet(console& con, const sarnetrun& run) {
    startuserfile(run);
    con.writeln();
    if (run.name || run.find) {
        // With the blank line above and the one showmatching writes before each user, the first
        // record starts as far down as one asked for by operand.
        con.writeln();
        con.writeln();
        return run.name ? showbyname(con, run, run.name) : showbypart(con, run, run.find);
    }
    std::int32_t number = 0;
    // The operand is tested and not the number, since 0 is a valid user number and also the
    // field's default.
    if (run.operand) {
        number = run.number;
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
        // The fault of the failed read is fetched before sayhowmany opens the file again.
        stoporwarnunread(run, userfilefault());
        if (unattended(run)) sayhowmany(run);
        con.writeln("Unable to read ", nametext{userfilepath()});
        con.writeln();
        return notfound_exit_code;
    }
    con.writeln();
    showuser(con, user);
    return 0;
}

}  // namespace vorn
