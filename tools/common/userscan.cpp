/*
 * Tells how a scan went: the two count lines for the console, and faults and unread records
 * through the user file helpers and the diagnostic output.
 */
#include "common/userscan.h"

#include <array>

#include "base/decimal.h"
#include "base/spanwriter.h"
#include "common/userfileuse.h"

namespace vorn {

void writecounts(console& con, const scanresult& result) {
    con.writeln();
    con.writeln(decimal(result.scanned), " users scanned, ");
    con.writeln(decimal(result.reported), " users reported, ");
}

std::uint64_t unreadrecords() {
    // An unavailable count falls back to the limit itself and so yields 0.
    const std::uint64_t records = userfilerecords().value_or(userlimit);
    return records > userlimit ? records - userlimit : 0;
}

void reportscan(const runsettings& run, const scanresult& result) {
    if (!result.opened) stoporwarnunopened(run);
    stoporwarnunread(run, result.fault);
    if (result.unread == 0 || !run.diag) return;
    const decimal unread(static_cast<std::int64_t>(result.unread));
    constexpr std::string_view many = " records were not read", limit = ": user numbers end at 65535";
    // Sized for the plural wording, the longer of the two, so the singular fits too.
    std::array<char, decimalwidth<std::uint64_t>() + many.size() + limit.size()> words;
    spanwriter out(words);
    mustfit(out.put(unread));
    mustfit(out.put(result.unread == 1 ? " record was not read" : many));
    mustfit(out.put(limit));
    run.diag->say(userfilepath(), out.written());
}

}  // namespace vorn
