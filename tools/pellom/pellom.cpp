#include "pellom/pellom.h"

#include "pellom/keyselect.h"
#include "pellom/userscan.h"
#include "vornuser/unpack.h"

namespace vorn {

int pellom(console& con) {
    vornuserstartup();
    const char key = selectkey(con);
    con.writeln();
    // A listing shows the name alone, so no more of a record is unpacked.
    const scancounts counts =
        scanusers(key, [&](recordbytes user) { con.writeln("          Name: ", unpackname(user)); });
    writecounts(con, counts);
    return 0;
}

}  // namespace vorn
