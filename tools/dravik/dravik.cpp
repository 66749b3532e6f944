#include "dravik/dravik.h"

#include <array>
#include <string_view>

#include "common/keyselect.h"
#include "common/userfileuse.h"
#include "common/userscan.h"
#include "dravik/csvline.h"
#include "runtime/textfile.h"
#include "vornuser/unpack.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

bool tostandardoutput(const runsettings& run) { return run.output && std::string_view(run.output) == "-"; }

// The form of the board's texts in the export: as stored, or UTF-8 with --utf8; on standard
// output to a terminal, made safe for it.
textform exportform(const runsettings& run) {
    if (tostandardoutput(run)) return run.standardoutputform;
    return run.utf8 ? textform::utf8 : textform::stored;
}

}  // namespace

const programinfo dravikinfo = {
    "dravik",
    "[OPTION]... [KEY]",
    "Exports the users of the board's user file who hold KEY, one of 1-8 and A-X in either\n"
    "case, or all users for KEY all, to USER.CSV: a header line and a line of 38 columns per\n"
    "user. Without KEY, asks for it. --utf8 holds for the export as for the console.\n",
    "  -o, --output=PATH  write the export to PATH instead of USER.CSV in this directory;\n"
    "                     - writes it to standard output, and the console to standard error\n",
    "Exit status: 0 at a normal end, 64 for a command line it does not take, 255 after Ctrl-C,\n"
    "else the run-time error number (see dravik(1)).\n",
    true,
    breakecho::caret,
    checkkeyoperand,
};

int dravik(console& con, const runsettings& run) {
    startuserfile(run);
    // A user file named on the command line must open before the export is emptied for it.
    if (run.userfile) {
        if (!openvornuser()) stoporwarnunopened(run);
        closevornuser();
    }
    const char key = selectkey(con, run.operand ? keyoperand(run.operand) : std::nullopt);

    // The export exists before the user file is opened; when it cannot be created, the user
    // file is not touched at all. It is never the user file itself, whatever links join them.
    const outputtarget target = tostandardoutput(run) ? outputtarget{"standard output", true}
                                                      : outputtarget{run.output ? run.output : outputfilename, false};
    std::array<char, outputbuffersize> buffer;  // USER.CSV's lines until they are written out
    textfile outputfile(*run.exports, target, run.userfile ? run.userfile : userfilename.data(), at::export_file,
                        buffer);
    outputfile.writeln(csvheader1, csvheader2, csvheader3);
    con.writeln();

    const textform form = exportform(run);
    usertype user;
    const scanresult result = scanusers([key](recordbytes record) { return keymatch(key, record); },
                                        [&](recordbytes record) {
                                            unpackuser(record, user);
                                            con.writeln("          Name: ", boardtext{user.name});
                                            outputfile.buildline<csvlinemax>([&](std::span<char, csvlinemax> line) {
                                                return writecsvline(user, form, line);
                                            });
                                        });
    outputfile.close();

    reportscan(run, result);
    writecounts(con, result);
    return 0;
}

}  // namespace vorn
