/*
 * Writes what is said once a scan has ended: the two count lines on the console, and through
 * run.diag a note of records past the last user number.
 */
#include "pellom/userscan.h"

#include <array>

#include "base/decimal.h"
#include "base/spanwriter.h"
#include "common/userfileuse.h"

namespace vorn {

void writecounts(console& con, const scancounts& counts) {
    con.writeln();
    con.writeln(decimal(counts.scanned), " users scanned, ");
    con.writeln(decimal(counts.reported), " users reported, ");
}

void reportscan(const programrun& run, const scancounts& counts) {
    if (!counts.opened) userfilenotopened(run);
    if (counts.unread == 0 || !run.diag) return;
    const decimal unread(static_cast<std::int64_t>(counts.unread));
    // The longest message takes 69 characters: 20 for the number and 49 for the plural wording.
    std::array<char, 96> words;
    spanwriter out(words);
    out.put(unread);
    out.put(counts.unread == 1 ? " record was not read" : " records were not read");
    out.put(": user numbers end at 65535");
    run.diag->say(userfilepath(), out.written());
}

}  // namespace vorn
