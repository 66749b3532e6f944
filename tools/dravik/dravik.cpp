#include "dravik.h"

#include <string>

#include "csvline.h"
#include "keyselect.h"
#include "userscan.h"
#include "vornuser.h"

namespace vorn {

int dravik(console& con, outputfiles& files) {
    vornuserstartup();
    const char key = selectkey(con);

    // USER.CSV exists before USER.BBS is opened; when it cannot be created, USER.BBS is not
    // touched at all.
    textfile outputfile(files, outputfilename, at::export_file);
    outputfile.writeln({csvheader1, csvheader2, csvheader3});
    con.writeln({});

    std::string s;
    s.reserve(512);
    const scancounts counts = scanusers(key, [&](const usertype& user) {
        con.writeln({"          Name: ", user.name});
        buildcsvline(user, s);
        outputfile.writeln({s});
    });
    outputfile.close();

    writecounts(con, counts);
    return 0;
}

}  // namespace vorn
