#include "dravik/dravik.h"

#include <array>
#include <chrono>
#include <string_view>
#include <thread>

#include "common/keyselect.h"
#include "common/userfileuse.h"
#include "common/userscan.h"
#include "dravik/csvline.h"
#include "dravik/jsonline.h"
#include "dravik/sqlline.h"
#include "runtime/textfile.h"
#include "vornuser/unpack.h"
#include "vornuser/userfileerror.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

// The suffix of an export's name while its replacement is written.
constexpr std::string_view partial = ".dravik-partial";

bool tostandardoutput(const runsettings& run) { return run.output && std::string_view(run.output) == "-"; }

bool onterminal(textform form) { return form == textform::terminalutf8 || form == textform::terminalascii; }

// The export's file when -o names none.
const char* defaultexport(exportformat format) {
    switch (format) {
        case exportformat::jsonl: return "USER.JSONL";
        case exportformat::sql: return "USER.SQL";
        case exportformat::csv: break;
    }
    return outputfilename;
}

// How the export writes the board's texts. CSV: as stored, or UTF-8 with --utf8; JSON and
// SQL: UTF-8. On standard output to a terminal, made safe for it (JSON is, by its escapes).
textform exportform(const runsettings& run) {
    if (tostandardoutput(run) && onterminal(run.standardoutputform)) return run.standardoutputform;
    if (run.format != exportformat::csv) return textform::utf8;
    return run.utf8 ? textform::utf8 : textform::stored;
}

// One export format's lines: what comes before the users, a line for each, and what comes after.
class exportlines {
public:
    exportlines(const runsettings& run, textfile& file)
        : format_(run.format),
          file_(&file),
          form_{exportform(run), run.isodates},
          table_(run.table ? std::string_view(run.table) : defaulttable),
          asciijson_(exportform(run) == textform::terminalascii) {}

    void head() {
        switch (format_) {
            case exportformat::csv: file_->writeln(csvheader1, csvheader2, csvheader3); break;
            case exportformat::sql:
                sqlpreamble(table_, [this](const auto&... pieces) { file_->writeln(pieces...); });
                break;
            case exportformat::jsonl: break;
        }
    }

    void user(std::uint16_t number, const usertype& user) {
        switch (format_) {
            case exportformat::csv:
                file_->buildline<csvlinemax>(
                    [&](std::span<char, csvlinemax> line) { return writecsvline(user, form_, line); });
                break;
            case exportformat::jsonl:
                file_->buildline<jsonlineroom>(
                    [&](std::span<char, jsonlineroom> line) { return writejsonline(number, user, line, asciijson_); });
                break;
            case exportformat::sql:
                file_->buildline<sqllinemax>([&](std::span<char, sqllinemax> line) {
                    return writesqlline(number, user, table_, form_.texts, line);
                });
                break;
        }
    }

    void tail() {
        if (format_ == exportformat::sql) file_->writeln(sqlend);
    }

private:
    exportformat format_;
    textfile* file_;
    csvform form_;  // the texts' form of every format, and the CSV's dates
    std::string_view table_;
    bool asciijson_;  // JSON for a terminal that takes no UTF-8
};

bool checkline(const commandline& line, usageproblem& problem) {
    return !line.operand || checkkeyoperand(line.operand, problem);
}

}  // namespace

const programinfo dravikinfo = {
    "dravik",
    tool::dravik,
    userfilename.data(),
    "[OPTION]... [KEY]",
    "Exports the users of the board's user file who hold KEY, one of 1-8 and A-X in\n"
    "either case, or all users for KEY all, to USER.CSV: a header line and a line of\n"
    "38 columns a user; or, with -F, as JSON Lines or SQL. Without KEY, asks for it.\n"
    "--utf8 holds for the CSV export as for the console.\n",
    "Exit status: 0 at a normal end, 64 for a command line it does not take, 141 when\n"
    "the reader of its output went away, 255 after Ctrl-C, else the run-time error\n"
    "number (see dravik(1)).\n",
    breakecho::caret,
    checkline,
};

namespace {

// How often a run that asks nothing starts its export again when the board rewrote the user
// file under it, and how long it leaves the board to finish before it does.
constexpr int exporttries = 3;
constexpr std::chrono::milliseconds retrypause{500};

// The export's lines until they are written out: static, so that the stack stays small.
std::array<char, outputbuffersize> exportbuffer;

// Writes the export of the users key selects, and returns the scan. The export takes the last
// one's place only when the scan read the user file whole, or in the dialogue, which keeps
// what it read as it always did; else it is abandoned, and the last export stays.
// The console's empty line before the names follows the export's head in the first try only.
scanresult writeexport(console& con, const runsettings& run, char key, const outputtarget& target, bool first) {
    textfile exportfile(*run.exports, target, run.userfile ? run.userfile : userfilename.data(), at::export_file,
                        exportbuffer, run.format == exportformat::csv ? "\r\n" : "\n");
    exportfile.watchedby(con);  // an export that waits for its reader leaves no name unshown
    exportlines lines(run, exportfile);
    lines.head();
    if (first) con.writeln();

    usertype user;
    const scanresult result = scanusers(
        con, [key](recordbytes record) { return keymatch(key, record); },
        [&](std::uint16_t number, recordbytes record) {
            // The name stands once the row is on its way: a stop by
            // a signal in between drops it, so that every name
            // shown is a row written.
            unpackuser(record, user);
            con.pendinglabelled("          Name: ", user.name);
            lines.user(number, user);
            con.commitln();
        });
    if (result.fault && unattended(run)) return result;
    lines.tail();
    exportfile.close();
    return result;
}

}  // namespace

int dravik(console& con, const runsettings& run) {
    startuserfile(run);
    // In a run that asks nothing, the user file is open before the export is touched, and
    // stays open for the scan: what is exported is the file that was checked.
    const bool asksnothing = unattended(run);
    if (asksnothing && !openvornuser()) stoporwarnunopened(run);
    const char key = selectkey(con, run.operand ? keyoperand(run.operand) : std::nullopt);

    // The export is never the user file itself, whatever links join them. In the dialogue it
    // exists before the user file is opened; when it cannot be created, the user file is not
    // touched at all. An export named with -o, or made by a run that asks nothing, replaces
    // the last one whole when it is complete; the dialogue's USER.CSV is written in place, as
    // ever.
    const outputtarget target =
        tostandardoutput(run) ? outputtarget{"standard output", outputtarget::how::standardoutput}
        : run.output || run.operand
            ? outputtarget{run.output ? run.output : defaultexport(run.format), outputtarget::how::replace, partial}
            : outputtarget{defaultexport(run.format), outputtarget::how::inplace};
    scanresult result = writeexport(con, run, key, target, true);
    // A board that rewrote the file under the scan has left a part or a mix: read it again
    // from the first user, where the part can still be taken back.
    for (int tries = 1; asksnothing && target.way == outputtarget::how::replace && tries < exporttries &&
                        result.fault == userfileerror::shortened;
         ++tries) {
        std::this_thread::sleep_for(retrypause);
        if (!openvornuser()) stoporwarnunopened(run);
        result = writeexport(con, run, key, target, false);
    }

    reportscan(run, result);
    writecounts(con, result);
    return 0;
}

}  // namespace vorn
