#include "pellom/pellom.h"

#include "common/keyselect.h"
#include "common/userfileuse.h"
#include "common/userscan.h"
#include "vornuser/unpack.h"

namespace vorn {

const programinfo pellominfo = {
    "pellom",
    "[OPTION]... [KEY]",
    "Lists the users of the board's user file who hold KEY, one of 1-8 and A-X in either case,\n"
    "or all users for KEY all. Without KEY, asks for it.\n",
    "",
    "Exit status: 0 at a normal end, 64 for a command line it does not take, 255 after Ctrl-C,\n"
    "else the run-time error number (see pellom(1)).\n",
    false,
    breakecho::caret,
    checkkeyoperand,
};

int pellom(console& con, const runsettings& run) {
    startuserfile(run);
    const char key = selectkey(con, run.operand ? keyoperand(run.operand) : std::nullopt);
    con.writeln();
    // A listing shows the name alone, so no more of a record is unpacked.
    const scanresult result =
        scanusers([key](recordbytes user) { return keymatch(key, user); },
                  [&](recordbytes user) { con.writeln("          Name: ", boardtext{unpackname(user)}); });
    reportscan(run, result);
    writecounts(con, result);
    return 0;
}

}  // namespace vorn
