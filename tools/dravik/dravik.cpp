#include "dravik/dravik.h"

#include <array>
#include <chrono>
#include <string_view>
#include <thread>

#include "common/keyselect.h"
#include "common/userfileuse.h"
#include "common/userscan.h"
#include "runtime/textfile.h"
#include "vornuser/storeduser.h"
#include "vornuser/userfileerror.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

// The suffix of an export's name while its replacement is written.
constexpr std::string_view partial = ".dravik-partial";

// How the export writes the board's texts: as stored, or UTF-8 with --utf8, in a format that
// keeps them as stored; else UTF-8. On standard output to a terminal, made safe for it.
textform exportform(const dravikrun& run) {
    if (run.tostandardoutput() && forterminal(run.standardoutputform)) return run.standardoutputform;
    if (run.format->texts == textpolicy::utf8) return textform::utf8;
    return run.utf8 ? textform::utf8 : textform::stored;
}

exportstyle styleof(const dravikrun& run) {
    const textform texts = exportform(run);
    return {texts, run.isodates, run.table ? std::string_view(run.table) : run.format->defaulttable,
            texts == textform::terminalascii};
}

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
scanresult writeexport(console& con, const dravikrun& run, char key, const outputtarget& target, bool first) {
    const exportformat& format = *run.format;
    textfile exportfile(*run.exports, target, run.userfile ? run.userfile : userfilename.data(), at::export_file,
                        exportbuffer);
    exportfile.watchedby(con);  // an export that waits for its reader leaves no name unshown
    runroom room;
    formatrun& rows = format.open(room, exportfile, styleof(run));
    if (first) con.writeln();

    const scanresult result = scanusers(
        con, [key](recordbytes record) { return keymatch(key, record); },
        [&](std::uint16_t number, recordbytes record) {
            // The name stands once the row is on its way: a stop by
            // a signal in between drops it, so that every name
            // shown is a row written.
            const storeduser user(record);
            con.pendinglabelled("          Name: ", user.name());
            rows.row(number, user);
            con.commitln();
        });
    if (result.fault && unattended(run)) return result;
    rows.finish();
    exportfile.close();
    return result;
}

}  // namespace

int dravik(console& con, const dravikrun& run) {
    startuserfile(run);
    // In a run that asks nothing, the user file is open before the export is touched, and
    // stays open for the scan: what is exported is the file that was checked.
    const bool asksnothing = unattended(run);
    if (asksnothing && !openvornuser()) stoporwarnunopened(run);
    const char key = selectkey(con, run.key);

    // The export is never the user file itself, whatever links join them. In the dialogue it
    // exists before the user file is opened; when it cannot be created, the user file is not
    // touched at all. An export named with -o, or made by a run that asks nothing, replaces
    // the last one whole when it is complete; the dialogue's USER.CSV is written in place, as
    // ever.
    const outputtarget target =
        run.tostandardoutput() ? outputtarget{"standard output", outputtarget::how::standardoutput}
        : run.output || run.operand || run.format->replaceswhole
            ? outputtarget{run.output ? run.output : run.format->defaultfile, outputtarget::how::replace, partial}
            : outputtarget{run.format->defaultfile, outputtarget::how::inplace};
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
