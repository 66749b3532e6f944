#include "pellom/pellom.h"

#include "pellom/keyselect.h"
#include "pellom/userscan.h"

namespace vorn {

int pellom(console& con) {
    vornuserstartup();
    const char key = selectkey(con);
    con.writeln();
    const scancounts counts = scanusers(key, [&](const usertype& user) { con.writeln("          Name: ", user.name); });
    writecounts(con, counts);
    return 0;
}

}  // namespace vorn
