#include "pellom/pellom.h"

#include "base/decimal.h"
#include "common/keyselect.h"
#include "common/userfileuse.h"
#include "common/userscan.h"
#include "vornuser/storeduser.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

bool checkline(pellomrun& run, usageproblem& problem) { return readkeyoperand(run.operand, run.key, problem); }

constexpr option<pellomrun> options[] = {
    fileoption<pellomrun>,
    {{'n', "numbers", ""},
     "write each user's number before the name",
     [](pellomrun& run, const char*, usageproblem&) { return run.numbers = true; }},
    quietoption<pellomrun>,
    utf8option<pellomrun>,
    helpoption<pellomrun>,
    versionoption<pellomrun>,
};

// A user's number as -n writes it: right-aligned in the first five of the ten blanks before
// "Name: ", so that the names stand where they stand without it.
shortstring<10> numbercolumn(std::uint16_t number) {
    // User 42 gives three blanks, "42" and five blanks, ten characters in all. The subtraction
    // cannot go below zero, because a 16-bit number has at most five digits.
    const decimal digits(number);
    const std::string_view text = digits;
    shortstring<10> column;
    column.append(std::string_view("     ").substr(0, 5 - text.size()));
    column.append(text);
    column.append("     ");
    return column;
}

}  // namespace

const programdef<pellomrun> pellomprogram = {
    {
        "pellom",
        userfilename.data(),
        "[OPTION]... [KEY]",
        "Lists the users of the board's user file who hold KEY, one of 1-8 and A-X in\n"
        "either case, or all users for KEY all. Without KEY, asks for it.\n",
        "Exit status: 0 at a normal end, 64 for a command line it does not take, 141 when\n"
        "the reader of its output went away, 255 after Ctrl-C, else the run-time error\n"
        "number (see pellom(1)).\n",
        breakecho::caret,
    },
    options,
    nullptr,
    checkline,
    pellom,
};

int pellom(console& con, const pellomrun& run) {
    startuserfile(run);
    const char key = selectkey(con, run.key);
    con.writeln();
    // A listing shows the name alone, read where it lies in the record.
    const scanresult result = scankeyholders(con, key, [&](std::uint16_t number, recordbytes record) {
        const auto name = storeduser(record).name();
        if (run.numbers) {
            con.writeln(numbercolumn(number).view(), "Name: ", boardtext{name.view()});
        } else {
            con.writelabelled("          Name: ", name);
        }
    });
    reportscan(run, result);
    writecounts(con, result);
    return 0;
}

}  // namespace vorn
