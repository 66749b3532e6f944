// The scan shared by pellom and dravik: every user of USER.BBS from number 0 up to the first
// record that cannot be read whole, with the file held open, and the two count lines.
#pragma once

#include <cstdint>

#include "pellom/keyselect.h"
#include "platform/console.h"
#include "platform/program.h"
#include "vornuser/vornuser.h"

namespace vorn {

// User numbers are 16-bit: the scan ends after user 65535 and never wraps to user 0, so a
// file of more records reports 65536 users scanned.
inline constexpr std::uint32_t userlimit = 65536;

struct scancounts {
    std::uint32_t scanned = 0;   // records read
    std::uint32_t reported = 0;  // records the key selected
    bool opened = false;         // whether the user file opened at all
    std::uint64_t unread = 0;    // whole records past the last user number
};

// Calls report(record) with the stored bytes of every user that keymatch selects, for the
// caller to unpack what it shows. Ctrl-C ends the scan with breakrequest, a request to end
// with endrequest; the user file is closed on every way out.
template <typename Report>
scancounts scanusers(char key, Report&& report) {
    scancounts counts;
    const userfilescan file;
    counts.opened = file.isopen();
    if (!counts.opened) return counts;
    while (counts.scanned < userlimit) {
        console::checkinterruption();
        const std::optional<recordbytes> record = readvornrecord(static_cast<std::uint16_t>(counts.scanned));
        if (!record) break;
        if (keymatch(key, *record)) {
            report(*record);
            ++counts.reported;
        }
        ++counts.scanned;
    }
    if (counts.scanned == userlimit) counts.unread = userfilerecords().value_or(userlimit) - userlimit;
    return counts;
}

// An empty line, then "<n> users scanned, " and "<n> users reported, ".
void writecounts(console& con, const scancounts& counts);

// What the program says of a scan beside its count lines: that the user file could not be
// opened (or, named on the command line, the run-time error stop for it), and how many records
// lay past the last user number.
void reportscan(const programrun& run, const scancounts& counts);

}  // namespace vorn
