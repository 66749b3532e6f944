#include "dravik/dravik.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "base/spanwriter.h"
#include "common/keyselect.h"
#include "common/userfileuse.h"
#include "common/userscan.h"
#include "runtime/memoryreserve.h"
#include "runtime/textfile.h"
#include "runtime/timing.h"
#include "vornuser/storeduser.h"
#include "vornuser/userfileerror.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

// The suffix of an export's name while its replacement is written.
constexpr std::string_view partial = ".dravik-partial";

// How the export writes the board's texts: as stored, or UTF-8 with --utf8, in a format that
// keeps them as stored; else UTF-8. On a terminal, standard output or one named, made safe for it.
textform exportform(const dravikrun& run) {
    if (run.tostandardoutput() && forterminal(run.standardoutputform)) return run.standardoutputform;
    if (run.fileterminal) return *run.fileterminal;
    if (run.format->texts == textpolicy::utf8) return textform::utf8;
    return run.utf8 ? textform::utf8 : textform::stored;
}

exportstyle styleof(const dravikrun& run, char key) {
    const textform texts = exportform(run);
    return {texts,
            run.isodates,
            run.table ? std::string_view(run.table) : run.format->defaulttable,
            texts == textform::terminalascii,
            run.ansi,
            key,
            {run.list, run.lines, run.title}};
}

// How long the user file must stay unchanged before a run that asks nothing tries it again: a
// board writing the file back pauses between its writes for less than this.
constexpr std::chrono::milliseconds quiettime{200};

// Whether a try that met fault may be followed by one that does not: the board was writing the
// file (it got shorter, grew as one written back, held fewer users than seen, kept a record
// changing, or was too short to hold one), which it will have done with.
bool passing(std::error_code fault) {
    return fault == userfileerror::shortened || fault == userfileerror::grew || fault == userfileerror::fewer ||
           fault == userfileerror::unsettled || fault == userfileerror::too_short;
}

// The export's lines until they are written out: static, so that the stack stays small.
std::array<char, outputbuffersize> exportbuffer;

// Writes the export of the users key selects, and returns the scan. The export takes the last
// one's place only when the scan read the user file whole, or in the dialogue, which keeps
// what it read as it always did; else it is abandoned, and the last export stays.
// The console's empty line before the names follows the export's head in the first try only.
// What the last export holds, for --least=P%: its users; none where there is no last export;
// the error that kept it from being counted.
struct lastexport {
    std::optional<std::uint64_t> users;
    std::error_code uncounted;
};

lastexport countlastexport(const dravikrun& run, const char* name) {
    if (!run.reads) return {};
    std::error_code error;
    const inputfileptr file = run.reads->open(name, error);
    if (!file) return error == std::errc::no_such_file_or_directory ? lastexport{} : lastexport{std::nullopt, error};
    const std::optional<std::uint64_t> users = countusers(*file, run.format->rows);
    if (!users) return {std::nullopt, std::make_error_code(std::errc::io_error)};
    return {users, {}};
}

struct exportresult : scanresult {
    bool refused = false;  // the export would hold fewer users than --least asks: not replaced
    lastexport last;       // with --least=P%
};

// Whether the export may take the last one's place: it holds at least --least's users, and at
// least --least=P% of the users the last export holds, where there is one and it can be counted.
bool enoughusers(const dravikrun& run, const outputtarget& target, exportresult& result) {
    if (result.reported < run.least) return false;
    if (run.leastshare == 0) return true;
    result.last = countlastexport(run, target.name);
    if (result.last.uncounted) return false;
    return !result.last.users ||
           std::uint64_t{result.reported} * 100 >= std::uint64_t{run.leastshare} * *result.last.users;
}

exportresult writeexport(console& con, const dravikrun& run, char key, const outputtarget& target, bool first) {
    const exportformat& format = *run.format;
    textfile exportfile(*run.exports, target, run.userfile ? run.userfile : userfilename.data(), at::export_file,
                        exportbuffer);
    exportfile.watchedby(con);  // an export that waits for its reader leaves no name unshown
    runroom room;
    formatrun& rows = format.open(room, exportfile, styleof(run, key));
    if (first) con.writeln();

    exportresult result;
    static_cast<scanresult&>(result) = scankeyholders(con, key, [&](std::uint16_t number, recordbytes record) {
        // The name stands once the row is on its way: a stop by a signal in between drops it, so
        // that every name shown is a row written.
        const storeduser user(record);
        con.pendinglabelled("          Name: ", user.name());
        rows.row(number, user);
        con.commitln();
    });
    if (result.fault && unattended(run)) return result;
    result.refused = target.way == outputtarget::how::replace && !enoughusers(run, target, result);
    if (result.refused) return result;
    rows.finish();
    exportfile.close();
    return result;
}

// Opens the user file for a run that asks nothing: one too short to hold a user is tried again
// once it has been quiet, until the run's time to try is out (the board may be writing it
// back). Stops with the run-time error of an open that does not pass.
void openunattended(const dravikrun& run, std::chrono::steady_clock::time_point deadline) {
    bool opened = openvornuser();
    while (!opened && userfileopenerror().error == userfileerror::too_short && timenow() < deadline) {
        const quietness waited = awaitquietuserfile(quiettime, deadline);
        if (waited == quietness::interrupted) throwinterruption();
        if (waited == quietness::quiet) opened = reopenvornuser();
    }
    if (!opened) stoporwarnunopened(run);
}

// "N users would be exported, fewer than --least=M: the last export stays", or "fewer than 90% of
// the last export's 5000", or why the last export could not be counted.
void sayrefused(const dravikrun& run, const outputtarget& target, const exportresult& result) {
    if (!run.diag) return;
    if (result.last.uncounted) {
        std::string words = "the last export could not be counted for --least (";
        words += result.last.uncounted.message();
        words += "): it stays";
        run.diag->say(target.name, words);
        return;
    }
    std::array<char, 160> words;
    spanwriter out(words);
    mustfit(out.put(decimal(result.reported)) && out.put(result.reported == 1 ? " user" : " users") &&
            out.put(" would be exported, fewer than "));
    if (result.reported < run.least) {
        mustfit(out.put("--least=") && out.put(decimal(run.least)));
    } else {
        mustfit(out.put(decimal(run.leastshare)) && out.put("% of the last export's ") &&
                out.put(decimal(*result.last.users)));
    }
    mustfit(out.put(": the last export stays"));
    run.diag->say(target.name, out.written());
}

}  // namespace

int dravik(console& con, const dravikrun& run) {
    // Too short of memory to be sure of a clean stop, a run that takes memory as it goes stops
    // before it begins.
    if (run.format->allocates && !holdmemoryreserve()) return stopforoutofmemory(con, run.diag);
    startuserfile(run);
    // In a run that asks nothing, the user file is open before the export is touched, and
    // stays open for the scan: what is exported is the file that was checked.
    const bool asksnothing = unattended(run);
    const auto start = timenow();
    const auto deadline = start + run.wait;
    // The run's time to try bounds the settling of records too, though the first try always
    // has a record's own settling time.
    if (asksnothing) {
        settleuserfileby(std::max(deadline, start + recordsettletime));
        openunattended(run, deadline);
    }
    const char key = selectkey(con, run.key);

    // The export is never the user file itself, whatever links join them. In the dialogue it
    // exists before the user file is opened; when it cannot be created, the user file is not
    // touched at all. An export named with -o, made by a run that asks nothing, or of a format
    // that replaces whole, replaces the last one whole when it is complete; the dialogue's
    // USER.CSV is written in place, as ever.
    const outputtarget target = run.tostandardoutput()
                                    ? outputtarget{"standard output", outputtarget::how::standardoutput}
                                : run.output || run.operand || run.format->replaceswhole
                                    ? outputtarget{exportfilename(run), outputtarget::how::replace, partial}
                                    : outputtarget{run.format->defaultfile, outputtarget::how::inplace};
    exportresult result = writeexport(con, run, key, target, true);
    // A board that rewrote the file under the scan has left a part, a mix, or fewer users than the
    // run saw: it is read again from the first user, as the first try read it, once it has been
    // quiet a moment, while the run's time to try lasts. Each try's open makes every check again.
    while (asksnothing && target.way == outputtarget::how::replace && passing(result.fault) && timenow() < deadline) {
        const quietness waited = awaitquietuserfile(quiettime, deadline);
        if (waited == quietness::interrupted) throwinterruption();
        if (waited != quietness::quiet) {
            if (waited == quietness::neverquiet) result.fault = userfileerror::unquiet;
            break;  // else the last try's fault stands: nothing changed since
        }
        if (!reopenvornuser()) {
            if (userfileopenerror().error != userfileerror::too_short) stoporwarnunopened(run);
            result.fault = userfileerror::fewer;  // the first try found it whole
            continue;
        }
        result = writeexport(con, run, key, target, false);
    }

    reportscan(run, result);
    writecounts(con, result);
    if (result.refused) {
        sayrefused(run, target, result);
        return refused_exit_code;
    }
    return 0;
}

}  // namespace vorn
