#include "dravik/dravik.h"

#include <array>

#include "dravik/csvline.h"
#include "pellom/keyselect.h"
#include "pellom/userscan.h"
#include "platform/textfile.h"
#include "vornuser/unpack.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

std::array<char, outputbuffersize> csvbuffer;

}  // namespace

int dravik(console& con, outputfiles& files) {
    vornuserstartup();
    const char key = selectkey(con);

    // USER.CSV exists before USER.BBS is opened; when it cannot be created, USER.BBS is not
    // touched at all. USER.CSV is never USER.BBS itself, whatever links join them.
    textfile outputfile(files, outputfilename, userfilename.data(), at::export_file, csvbuffer);
    outputfile.writeln(csvheader1, csvheader2, csvheader3);
    con.writeln();

    usertype user;
    const scancounts counts = scanusers(key, [&](recordbytes record) {
        unpackuser(record, user);
        con.writeln("          Name: ", user.name);
        outputfile.buildline<csvlinemax>([&](std::span<char, csvlinemax> line) { return writecsvline(user, line); });
    });
    outputfile.close();

    writecounts(con, counts);
    return 0;
}

}  // namespace vorn
