#include "pellom/userscan.h"

#include "base/decimal.h"

namespace vorn {

void writecounts(console& con, const scancounts& counts) {
    con.writeln();
    con.writeln(decimal(counts.scanned), " users scanned, ");
    con.writeln(decimal(counts.reported), " users reported, ");
}

}  // namespace vorn
