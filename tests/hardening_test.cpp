// The programs in a hostile or unlucky environment, end to end: an export file that is the
// user file under another name, non-blocking consoles, a file-size limit, SIGTERM and SIGHUP
// in the middle of a scan, handles closed at start that cannot be filled. Each must end with
// the right run-time error or signal, whole lines in USER.CSV, and USER.BBS untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "harness/transcripts.h"
#include "invent/invent.h"
#include "platform/interruption.h"
#include "platform/process.h"
#include "platform/stdstreams.h"
#include "support/csvread.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vorntest::liveprogram;
using vorntest::runresult;
using vorntest::tempdir;

using invent::inventedfile;
using vorntest::countnames;

// USER.CSV read back: its data rows, each of 38 columns, or a failure.
std::size_t datarows(const std::optional<std::string>& csv) {
    EXPECT_TRUE(csv) << "no USER.CSV";
    if (!csv) return 0;
    const auto records = vorntest::readcsv(*csv);
    EXPECT_TRUE(records) << "USER.CSV does not end on a whole line";
    if (!records || records->empty()) return 0;
    for (const auto& record : *records) EXPECT_EQ(record.size(), 38u);
    return records->size() - 1;
}

TEST(Hardening, ExportFileThatIsTheUserFileStopsBeforeAByte) {
    struct Case {
        const char* what;
        void (*link)(const tempdir& dir);  // makes USER.CSV name USER.BBS
    };
    const Case cases[] = {
        {"symbolic link", [](const tempdir& d) { fs::create_symlink("USER.BBS", d.file("USER.CSV")); }},
        {"hard link", [](const tempdir& d) { fs::create_hard_link(d.file("USER.BBS"), d.file("USER.CSV")); }},
        {"link through a directory",
         [](const tempdir& d) {
             fs::create_directory(d.file("sub"));
             fs::create_directory_symlink("..", d.file("sub/up"));
             fs::create_symlink("sub/up/USER.BBS", d.file("USER.CSV"));
         }},
    };
    const std::string userfile = inventedfile(40);
    for (const Case& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", userfile);
        c.link(dir);
        vorntest::runoptions options;
        options.input = "\n";
        const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        EXPECT_EQ(r.exitcode, 5) << c.what;
        EXPECT_EQ(r.out, "List what key? \r\nReporting All Users\r\nRuntime error 005 at 0003:0010.\r\n") << c.what;
        EXPECT_EQ(dir.read("USER.BBS"), userfile) << c.what;
    }
}

TEST(Hardening, StandardStreamThatIsTheUserFileGetsNotAByte) {
    const std::string userfile = inventedfile(40);
    for (const char* program : {SARNET_PATH, PELLOM_PATH, DRAVIK_PATH}) {
        tempdir dir;
        dir.write("USER.BBS", userfile);
        vorntest::runoptions options;
        options.args = {"all"};
        options.output_to = dir.file("USER.BBS");  // as pellom all >> USER.BBS
        if (std::string(program) == SARNET_PATH) options.args = {"1"};
        const runresult r = vorntest::runbuilt(program, dir, options);
        EXPECT_EQ(r.exitcode, 5) << program;
        EXPECT_NE(r.err.find("standard output: is the user file itself"), std::string::npos) << program;
        EXPECT_EQ(dir.read("USER.BBS"), userfile) << program;
    }
}

TEST(Hardening, NonBlockingConsoleIsWaitedFor) {
    tempdir dir;
    dir.write("USER.BBS", inventedfile(65536));
    const std::string tail = "\r\n65536 users scanned, \r\n65536 users reported, \r\n";

    // Standard input that has nothing yet: the program waits for the answer.
    {
        liveprogram pellom(PELLOM_PATH, dir.path(), {.args = {}, .nonblocking_input = true});
        ASSERT_TRUE(pellom.waitfor("List what key? ", 60s));
        ASSERT_TRUE(pellom.waitasleep(60s));  // it waits for the answer, not fails
        pellom.send("\n");
        const runresult r = pellom.finish(60s);
        EXPECT_EQ(r.exitcode, 0);
        EXPECT_EQ(countnames(r.out), 65536u);
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    }
    // Standard output that a slow reader drains: the listing waits for room, whole.
    {
        liveprogram pellom(PELLOM_PATH, dir.path(), {.args = {}, .nonblocking_output = true});
        pellom.send("\n");
        const runresult r = pellom.finish(120s, 16384, 200us);
        EXPECT_EQ(r.exitcode, 0);
        EXPECT_EQ(countnames(r.out), 65536u);
        ASSERT_GE(r.out.size(), tail.size());
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    }
}

TEST(Hardening, FileSizeLimitIsAFullDisk) {
    // USER.CSV passes the limit: run-time error 101, and USER.CSV keeps whole lines.
    {
        tempdir dir;
        dir.write("USER.BBS", inventedfile(3000));
        vorntest::runoptions options;
        options.input = "\n";
        options.filesizelimit = 100000;
        const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitcode, 101);
        const std::string message = "Runtime error 101 at 0003:0020.\r\n";
        ASSERT_GE(r.out.size(), message.size());
        EXPECT_EQ(r.out.substr(r.out.size() - message.size()), message);
        const auto csv = dir.read("USER.CSV");
        EXPECT_GT(datarows(csv), 0u);
        EXPECT_LE(csv->size(), 100000u);
    }
    // The console, redirected to a file, passes it: run-time error 101, not a kill.
    {
        tempdir dir;
        dir.write("USER.BBS", inventedfile(3000));
        dir.write("console.txt", "");
        vorntest::runoptions options;
        options.input = "\n";
        options.filesizelimit = 50000;
        options.output_to = dir.file("console.txt");
        const runresult r = vorntest::runbuilt(PELLOM_PATH, dir, options);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitcode, 101);
        const std::string console = dir.read("console.txt").value_or("");
        EXPECT_LE(console.size(), 50000u);
        EXPECT_EQ(console.substr(console.size() - 2), "\r\n");  // cut back to its last whole line
    }
    // The export on standard output, redirected to a file, passes it: whole lines as well.
    {
        tempdir dir;
        dir.write("USER.BBS", inventedfile(3000));
        dir.write("export.csv", "");
        vorntest::runoptions options;
        options.args = {"-o", "-", "all"};
        options.filesizelimit = 50000;
        options.output_to = dir.file("export.csv");
        const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        EXPECT_EQ(r.exitcode, 101);
        EXPECT_GT(datarows(dir.read("export.csv")), 0u);
    }
}

TEST(Hardening, EndSignalsWriteOutWhatWasDoneThenEndByTheSignal) {
    tempdir dir;
    dir.write("USER.BBS", inventedfile(65536));
    for (int signal : {SIGTERM, SIGHUP}) {
        liveprogram dravik(DRAVIK_PATH, dir.path());
        dravik.send("\n");
        ASSERT_TRUE(dravik.waitfor("          Name: ", 60s));
        // Nobody reads the listing now: the program waits to write it, part way through the scan.
        ASSERT_TRUE(dravik.waitasleep(60s));
        dravik.signal(signal);
        const runresult r = dravik.finish(60s);
        EXPECT_EQ(r.signal, signal);
        EXPECT_EQ(r.exitcode, -1);
        EXPECT_EQ(r.out.find("^C"), std::string::npos);
        const std::size_t names = countnames(r.out);
        EXPECT_GT(names, 0u);
        EXPECT_LT(names, 65536u);
        EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n");
        EXPECT_EQ(datarows(dir.read("USER.CSV")), names) << "signal " << signal;
    }
}

TEST(Hardening, OneCtrlCEndsAProgramBlockedOnAFullPipe) {
    tempdir dir;
    dir.write("USER.BBS", inventedfile(65536));
    const std::pair<const char*, std::vector<std::string>> runs[] = {
        {PELLOM_PATH, {"all"}}, {DRAVIK_PATH, {"-o", "-", "all"}}, {DRAVIK_PATH, {}}};
    for (const auto& [program, args] : runs) {
        liveprogram live(program, dir.path(), {.args = args});
        if (args.empty()) live.send("\n");
        ASSERT_TRUE(live.waitasleep(60s)) << program;  // nobody reads: it waits for room in the pipe
        live.signal(SIGINT);
        const auto start = std::chrono::steady_clock::now();
        const std::optional<int> code = live.exitwithoutreading(60s);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_EQ(code, std::optional(255)) << program;
        // The stop's writes (the lines held, in pieces of a pipe's PIPE_BUF, the echo, the error)
        // wait a second in all, not a second each: some sixteen seconds for the 64 KiB held. Ten
        // leaves a busy machine nine to spare.
        std::printf("%s ended %lld ms after the one Ctrl-C\n", program, static_cast<long long>(took.count()));
        EXPECT_LT(took.count(), 10000) << program;
    }
}

TEST(Hardening, CtrlCIgnoredAtStartStaysIgnored) {
    tempdir dir;
    dir.write("USER.BBS", inventedfile(20000));
    liveprogram pellom(PELLOM_PATH, dir.path(), {.args = {"all"}, .ignoring_ctrlc = true});
    ASSERT_TRUE(pellom.waitasleep(60s));  // part way: it waits for the reader of its listing
    pellom.signal(SIGINT);
    const runresult r = pellom.finish(60s);
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_EQ(countnames(r.out), 20000u);
}

TEST(Hardening, StartUpThatCannotFillClosedHandlesStops) {
#ifdef VORN_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime needs open files of its own before the program starts";
#endif
    // Standard input and output closed, and no handle may be opened: the null device cannot
    // take their places, so the program stops before it reads or writes anything.
    for (const char* program : {SARNET_PATH, PELLOM_PATH, DRAVIK_PATH}) {
        tempdir dir;
        dir.write("USER.BBS", inventedfile(3));
        vorntest::runoptions options;
        options.close_input = true;
        options.close_output = true;
        options.openfileslimit = 1;
        const runresult r = vorntest::runbuilt(program, dir, options);
        EXPECT_EQ(r.exitcode, 4) << program;  // too many open files
        EXPECT_FALSE(fs::exists(dir.file("USER.CSV"))) << program;
    }
}

// A Ctrl-C that lands after the break flag was checked and before the wait for input begins
// must still end the wait. The signal is made to land exactly there: raised while held back,
// it is pending, unseen by the check, when the read starts.
TEST(CtrlCWindow, SignalBetweenTheCheckAndTheWaitEndsTheWait) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);  // the write end stays open: no input, and no end of it
    EXPECT_EXIT(
        {
            ::alarm(10);  // a wait that is not cut short ends here, by SIGALRM
            ::dup2(input[0], 0);
            if (vorn::startprocess()) ::_exit(2);
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, SIGINT);
            ::sigprocmask(SIG_BLOCK, &held, nullptr);
            ::raise(SIGINT);
            char buffer[16];
            const vorn::ioresult r = vorn::standardinput().readsome(buffer);
            ::_exit(vorn::isinterrupted(r.error) && vorn::pendinginterruption() == vorn::interruption::ctrlbreak ? 0
                                                                                                                 : 1);
        },
        testing::ExitedWithCode(0), "");
    ::close(input[0]);
    ::close(input[1]);
}

}  // namespace
