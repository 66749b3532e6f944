// The scan of pellom and dravik: every user of USER.BBS from number 0 up to the first record
// that cannot be read whole, with the file held open, and the two count lines.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/keyselect.h"
#include "frame/program.h"
#include "runtime/console.h"
#include "vornuser/vornuser.h"

namespace vorn {

// User numbers are 16-bit: the scan ends after user 65535 and never wraps to user 0, so a
// file of more records reports 65536 users scanned.
inline constexpr std::uint32_t userlimit = 65536;

struct scanresult {
    std::uint32_t scanned = 0;   // records read
    std::uint32_t reported = 0;  // records selected
    bool opened = false;         // whether the user file opened at all
    std::uint64_t unread = 0;    // whole records past the last user number
    // Why what was read cannot stand as the board's users (see userfilefault), or nothing.
    std::error_code fault;
};

// The whole records of the open user file past the last user number; none when it holds no
// more, or got shorter meanwhile.
std::uint64_t unreadrecords();

// Calls report(number, record) with the user number and the stored bytes of every user that
// select(record) takes, for the caller to unpack what it shows. Before each read of the file,
// what the console has waiting goes to the screen. The users read ahead together are taken in
// one go: Ctrl-C ends the scan with breakrequest, a request to end with endrequest, before the
// next of them (a few hundred users at most); the user file is closed on every way out.
template <typename Select, typename Report>
scanresult scanusers(console& con, Select select, Report&& report) {
    scanresult result;
    con.showpending();
    const userfilescan file;
    result.opened = file.isopen();
    if (!result.opened) return result;
    while (result.scanned < userlimit) {
        console::checkinterruption();
        const auto first = static_cast<std::uint16_t>(result.scanned);
        if (!userrecordready(first)) con.showpending();
        const recordrun run = readvornrecords(first);
        if (run.size() == 0) break;
        const std::uint32_t count = std::min(run.size(), userlimit - result.scanned);
        for (std::uint32_t i = 0; i < count; ++i) {
            const recordbytes record = run.record(i);
            if (select(record)) {
                report(static_cast<std::uint16_t>(first + i), record);
                ++result.reported;
            }
        }
        result.scanned += count;
    }
    if (result.scanned == userlimit) result.unread = unreadrecords();
    result.fault = userfilefault();
    return result;
}

// scanusers of the users key selects (keymatch): every user for NUL, with no test made of any.
template <typename Report>
scanresult scankeyholders(console& con, char key, Report&& report) {
    if (key == '\0')
        return scanusers(
            con, [](recordbytes) { return true; }, report);
    return scanusers(con, keytest(key), report);
}

// An empty line, then "<n> users scanned, " and "<n> users reported, ".
void writecounts(console& con, const scanresult& result);

// What the program says of a scan beside its count lines: that the user file could not be
// opened, or was not read whole (in a run that asks nothing, the run-time error stop for
// either), and how many records lay past the last user number.
void reportscan(const runsettings& run, const scanresult& result);

}  // namespace vorn
