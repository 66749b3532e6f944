// The programs' outer frame: each run sets up a console and diagnostics of its own, so two
// frames run one after the other in one process each speak in their own name and each write
// their own console.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "frame/program.h"
#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "harness/transcripts.h"
#include "platform/stdstreams.h"
#include "support/programs.h"

namespace {

TEST(Frame, TwoFramesInOneProcessEachSpeakInTheirOwnName) {
#ifdef _WIN32
    GTEST_SKIP() << "the frames run in a forked child with its standard handles redirected, which is POSIX's";
#else
    vorntest::tempdir dir;  // no USER.BBS: each program says so on standard error
    dir.write("answers.txt", "0\n\n");
    EXPECT_EXIT(
        {
            const auto redirect = [&](const char* name, int flags, int fd) {
                const int opened = ::open(dir.file(name).c_str(), flags, 0600);
                if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(2);
                ::close(opened);
            };
            if (::chdir(dir.path().c_str()) != 0) ::_exit(2);
            redirect("answers.txt", O_RDONLY, 0);
            redirect("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 1);
            redirect("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 2);
            const int shown = vorntest::sarnet.main({});
            const int listed = vorntest::pellom.main({});
            ::_exit(shown == 1 && listed == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    const std::string nl(vorn::systemnewline());
    const std::string missing = ": USER.BBS: " + vorntest::reason(vorntest::filenotfound) + nl;
    EXPECT_EQ(dir.read("err.txt"), "sarnet" + missing + "pellom" + missing);
    EXPECT_EQ(dir.read("out.txt"), "\r\nEnter User Number to Read? \r\n\r\nUnable to read USER.BBS\r\n\r\n" +
                                       vorntest::listing("Reporting All Users", {}, 0));
#endif
}

}  // namespace
