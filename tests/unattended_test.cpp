// Runs that ask nothing, as cron runs them: a user file that cannot be opened is an error and no
// export is touched; an export replaces the last one whole or not at all, whatever stops the
// run; quiet runs write nothing on standard output; a reader that goes away ends a program
// quietly, by SIGPIPE.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "invent/invent.h"
#include "platform/stdstreams.h"
#include "support/csvread.h"
#include "support/programs.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vorntest::program;
using vorntest::runresult;
using vorntest::tempdir;

const std::string nl(vorn::systemnewline());
const std::string oldexport = "the last good export\r\n";
using exportformatname = const char*;

runresult run(const program& which, const tempdir& dir, std::vector<std::string> args, bool unprivileged = false) {
    vorntest::runoptions options;
    options.args = std::move(args);
    options.unprivileged = unprivileged;
    return vorntest::runbuilt(which.path, dir, options);
}

TEST(Unattended, UserFileThatCannotBeOpenedIsAnErrorAndTheExportStays) {
    using vorntest::brokenuserfile;
    struct Case {
        brokenuserfile kind;
        int code;
        std::string reason;
    };
#ifdef _WIN32
    const std::string directory = vorntest::reason(vorntest::isadirectory);
    const int directorycode = 5;  // Windows refuses to open a folder as a file: access denied
#else
    const std::string directory = vorntest::reason(vorntest::isadirectory);
    const int directorycode = 100;  // it opens, and a read of it delivers nothing
#endif
    const Case cases[] = {
        {brokenuserfile::missing, 2, vorntest::reason(vorntest::filenotfound)},
        {brokenuserfile::directory, directorycode, directory},
        {brokenuserfile::hundredbytes, 100, "too short to hold a user record"},
        {brokenuserfile::unreadable, 5, vorntest::reason({EACCES, std::system_category()})},
    };
    for (const Case& c : cases) {
        for (const program& which : vorntest::programs()) {
            SCOPED_TRACE(testing::Message() << which.name << ", user file kind " << int(c.kind));
#ifdef _WIN32
            if (c.kind == brokenuserfile::unreadable) continue;  // Windows keeps no such permission
#endif
            tempdir dir;
            vorntest::placeuserfile(dir, c.kind);
            dir.write("users.csv", oldexport);
            dir.write("USER.CSV", oldexport);
            // As root, a file without permissions is read anyway: the run drops to nobody.
            const bool unprivileged = c.kind == brokenuserfile::unreadable;
            const std::vector<std::string> args = &which == &vorntest::dravik
                                                      ? std::vector<std::string>{"-q", "-o", "users.csv", "all"}
                                                      : std::vector<std::string>{"-q", std::string(which.operand)};
            const runresult r = run(which, dir, args, unprivileged);
            if (r.unprivileged_unavailable) GTEST_SKIP() << "no unprivileged user can run the programs here";
            EXPECT_EQ(r.exitcode, c.code);
            EXPECT_EQ(r.out, "");
            const std::string message(vorn::runerrormessage(c.code, {vorn::at::user_file, vorn::at::open}));
            EXPECT_EQ(r.err, message + std::string(which.name) + ": USER.BBS: " + c.reason + nl);
            EXPECT_EQ(dir.read("users.csv"), oldexport);
            EXPECT_EQ(dir.read("USER.CSV"), oldexport);
        }
    }
}

TEST(Unattended, QuietRunsWriteNothingOnStandardOutput) {
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(30));
    for (const program& which : vorntest::programs()) {
        const runresult loud = run(which, dir, {std::string(which.operand)});
        const runresult quiet = run(which, dir, {"-q", std::string(which.operand)});
        EXPECT_NE(loud.out, "");
        EXPECT_EQ(quiet.out, "") << which.name;
        EXPECT_EQ(quiet.exitcode, loud.exitcode) << which.name;
        EXPECT_EQ(quiet.err, "") << which.name;
    }
    // sarnet as a lookup a script can test.
    EXPECT_EQ(run(vorntest::sarnet, dir, {"-q", "29"}).exitcode, 0);
    const runresult past = run(vorntest::sarnet, dir, {"-q", "30"});
    EXPECT_EQ(past.exitcode, 1);
    EXPECT_EQ(past.out, "");
    EXPECT_EQ(past.err, "sarnet: USER.BBS: holds 30 users, 0 to 29" + nl);
    // A run-time error goes to standard error, its message too.
    fs::create_directory(dir.file("folder.csv"));
    const runresult stopped = run(vorntest::dravik, dir, {"-q", "-o", "folder.csv", "all"});
    EXPECT_EQ(stopped.exitcode, 5);
    EXPECT_EQ(stopped.out, "");
    EXPECT_EQ(stopped.err.substr(0, 33), "Runtime error 005 at 0003:0010.\r\n");
}

TEST(Unattended, ReaderThatGoesAwayEndsTheProgramQuietly) {
#ifdef _WIN32
    GTEST_SKIP() << "the harness makes a pipe without a reader with POSIX calls; Windows' programs end with 141 there";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(3000));
    dir.write("users.csv", oldexport);
    struct Case {
        const program& which;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {vorntest::pellom, {"all"}},
        {vorntest::pellom, {}},  // the dialogue too: the one change to it
        {vorntest::sarnet, {"7"}},
        {vorntest::dravik, {"-o", "-", "all"}},
        {vorntest::dravik, {"-F", "xlsx", "-o", "-", "all"}},
        {vorntest::dravik, {"-o", "users.csv", "all"}},  // the console's reader: the export stays
    };
    for (const Case& c : cases) {
        vorntest::runoptions options;
        options.args = c.args;
        options.input = std::string(c.which.answer);
        options.output_reader_gone = true;
        const runresult r = vorntest::runbuilt(c.which.path, dir, options);
        EXPECT_EQ(r.signal, SIGPIPE) << c.which.name;
        EXPECT_EQ(r.err, "") << c.which.name;
    }
    EXPECT_EQ(dir.read("users.csv"), oldexport);
    EXPECT_FALSE(fs::exists(dir.file("users.csv.dravik-partial")));
#endif
}

#ifndef _WIN32
// The size of the file at path, or -1 when there is none.
long long sizeof_(const std::string& path) {
    struct stat info = {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}
#endif

TEST(Replacement, ReaderSeesTheOldExportOrTheNewNeverAPart) {
#ifdef _WIN32
    GTEST_SKIP() << "the export is polled while dravik runs with POSIX calls";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(65536));
    dir.write("users.csv", oldexport);
    const long long before = sizeof_(dir.file("users.csv"));
    vorntest::liveprogram dravik(DRAVIK_PATH, dir.path(), {.args = {"-q", "-o", "users.csv", "all"}});
    std::set<long long> seen;
    long polls = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        seen.insert(sizeof_(dir.file("users.csv")));
        ++polls;
        if (seen.size() > 1 && polls > 1000) break;
    }
    const runresult r = dravik.finish(60s);
    EXPECT_EQ(r.exitcode, 0);
    const long long after = sizeof_(dir.file("users.csv"));
    EXPECT_GT(after, before);
    seen.erase(before);
    seen.erase(after);
    std::printf("%ld polls of the export while it was replaced: only its old and new sizes\n", polls);
    RecordProperty("polls", static_cast<int>(polls));
    EXPECT_TRUE(seen.empty()) << "a part of " << *seen.begin() << " bytes was seen";
    EXPECT_FALSE(fs::exists(dir.file("users.csv.dravik-partial")));
#endif
}

TEST(Replacement, KilledAtAnyPointTheOldExportStaysAndTheNextRunTidiesUp) {
#ifdef _WIN32
    GTEST_SKIP() << "SIGKILL is POSIX's";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(65536));
    for (const char* format : {"csv", "xlsx"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> args = {"-q", "-F", format, "-o", "users.out", "all"};
        ASSERT_EQ(run(vorntest::dravik, dir, args).exitcode, 0);
        const long long whole = sizeof_(dir.file("users.out"));
        dir.write("users.out", oldexport);
        const std::string partial = dir.file("users.out.dravik-partial");
        int kills = 0;
        for (int point = 1; point <= 10; ++point) {
            // Killed when the replacement holds point elevenths of the export.
            vorntest::liveprogram dravik(DRAVIK_PATH, dir.path(), {.args = args});
            const long long at = whole * point / 11;
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            while (sizeof_(partial) < at && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            dravik.signal(SIGKILL);
            const runresult r = dravik.finish(60s);
            if (r.signal == SIGKILL) ++kills;
            EXPECT_EQ(dir.read("users.out"), r.signal == SIGKILL ? std::optional(oldexport) : dir.read("users.out"));
        }
        std::printf("%s: %d of 10 runs killed part way; the old export whole after each\n", format, kills);
        EXPECT_GE(kills, 5);  // a fast run may end before a point, which is no failure
        // The next run removes what a killed one left, and replaces the export.
        const runresult r = run(vorntest::dravik, dir, args);
        EXPECT_EQ(r.exitcode, 0);
        EXPECT_FALSE(fs::exists(partial));
        EXPECT_EQ(sizeof_(dir.file("users.out")), whole);
    }
#endif
}

// A full disk, or a file-size limit, stops every format's run as error 101 with the words of
// the system's error alone on standard error; the last export stays whole, the dialogue's too
// where its format replaces it whole, and nothing is left beside it.
TEST(Replacement, FullDiskKeepsTheOldExportAndLeavesNoPart) {
#ifdef _WIN32
    GTEST_SKIP() << "a file-size limit is POSIX's";
#else
    const struct {
        std::vector<std::string> args;
        const char* file;
    } cases[] = {
        {{"-q", "-o", "users.out", "all"}, "users.out"},
        {{"-q", "-F", "xlsx", "-o", "users.out", "all"}, "users.out"},
        {{"-q", "-F", "html", "-o", "users.out", "all"}, "users.out"},
        {{"-q", "-F", "xlsx"}, "USER.XLSX"},  // the dialogue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        tempdir dir;
        dir.write("USER.BBS", invent::inventedfile(3000));
        dir.write(c.file, oldexport);
        vorntest::runoptions options;
        options.args = c.args;
        options.input = "\n";
        options.filesizelimit = 100000;
        const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        EXPECT_EQ(r.exitcode, 101);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.err,
                  "Runtime error 101 at 0003:0020.\r\n" + std::string("dravik: ") + c.file + ": File too large" + nl);
        EXPECT_EQ(dir.read(c.file), oldexport);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
#endif
}

// --least guards the export against a board that looks smaller than it is: an export of fewer
// users is refused with status 65 and its own words, the last export kept and nothing left
// beside it; one of as many is made. It guards a run with KEY that replaces a file, and no other.
TEST(Replacement, LeastKeepsTheLastExportAgainstASmallerBoard) {
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(300));
    dir.write("users.csv", oldexport);
    const runresult refused = run(vorntest::dravik, dir, {"-q", "--least=301", "-o", "users.csv", "all"});
    EXPECT_EQ(refused.exitcode, 65);
    EXPECT_EQ(refused.err,
              "dravik: users.csv: 300 users would be exported, fewer than --least=301: the last export "
              "stays" +
                  nl);
    EXPECT_EQ(dir.read("users.csv"), oldexport);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    const runresult made = run(vorntest::dravik, dir, {"-q", "--least=300", "-o", "users.csv", "all"});
    EXPECT_EQ(made.exitcode, 0) << made.err;
    EXPECT_NE(dir.read("users.csv"), oldexport);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--least=5"}, std::vector<std::string>{"--least=5", "-o", "-", "all"}}) {
        const runresult r = run(vorntest::dravik, dir, args);
        EXPECT_EQ(r.exitcode, 64);
        EXPECT_NE(r.err.find("--least keeps the last export of a run with KEY"), std::string::npos) << r.err;
    }
}

// --least=P% guards the export with a share of the users the last export holds, counted back
// from it (names that hold line ends, quotes and "INSERT INTO" are no rows), for the formats
// whose rows can be counted; with no last export it passes, and one that cannot be read keeps it.
TEST(Replacement, LeastAsAShareOfTheLastExport) {
    std::vector<invent::storeduser> users(200);
    for (std::size_t n = 0; n < users.size(); ++n) {
        users[n].name = n % 10 ? "USER " + std::to_string(n) : "A\r\nB\"C'D\nINSERT INTO \"users\" VALUES (1);\n";
        users[n].city = "X\nINSERT INTO x";
        users[n].xkeys = invent::keyset(n < 150 ? (n < 75 ? "AB" : "A") : "C");
    }
    for (const char* format : {"csv", "jsonl", "sql"}) {
        SCOPED_TRACE(format);
        tempdir dir;
        dir.write("USER.BBS", invent::buildfile(users, 12));
        const auto least = [&](const std::string& share, const char* key) {
            return run(vorntest::dravik, dir, {"-q", "-F", format, "--least=" + share, "-o", "out", key});
        };
        // No last export: the guard passes.
        EXPECT_EQ(least("100%", "C").exitcode, 0);
        ASSERT_EQ(run(vorntest::dravik, dir, {"-q", "-F", format, "-o", "out", "all"}).exitcode, 0);
        const auto all = dir.read("out");
        // 150 of the 200: under 76 %, at 75 %.
        const runresult refused = least("76%", "A");
        EXPECT_EQ(refused.exitcode, 65);
        EXPECT_EQ(refused.err,
                  "dravik: out: 150 users would be exported, fewer than 76% of the last export's 200: the last export "
                  "stays" +
                      nl);
        EXPECT_TRUE(dir.read("out") == all);
        EXPECT_EQ(least("75%", "A").exitcode, 0);
        // 75 of those 150 at 50 %; and the users counted as the last export holds them now.
        EXPECT_EQ(least("50%", "B").exitcode, 0);
        const runresult fewer = least("100%", "A");
        EXPECT_EQ(fewer.exitcode, 0) << fewer.err;
        EXPECT_NE(least("100%", "B").err.find("fewer than 100% of the last export's 150"), std::string::npos);
#ifndef _WIN32
        // A last export that cannot be read is kept: the run cannot take its place (the folder
        // another's, where the tests run as root, and its unprivileged runner reads nothing).
        const auto last = dir.read("out");
        fs::permissions(fs::path(dir.path()) / "out", fs::perms::none);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
        }
        const runresult unread = run(vorntest::dravik, dir, {"-q", "-F", format, "--least=1%", "-o", "out", "A"}, true);
        if (unread.unprivileged_unavailable) GTEST_SKIP() << "no unprivileged user can run the programs here";
        EXPECT_EQ(unread.exitcode, 5) << unread.err;
        EXPECT_NE(unread.err.find("dravik: out: Permission denied"), std::string::npos) << unread.err;
        fs::permissions(fs::path(dir.path()) / "out", fs::perms::owner_read);
        EXPECT_TRUE(dir.read("out") == last);
#endif
    }
    // A format whose users cannot be counted back is told so.
    tempdir dir;
    const runresult r = run(vorntest::dravik, dir, {"-q", "-F", "xlsx", "--least=50%", "all"});
    EXPECT_EQ(r.exitcode, 64);
    EXPECT_NE(r.err.find("--least=P% counts the users of the last export of -F csv, -F jsonl and -F sql"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(run(vorntest::dravik, dir, {"-q", "--least=101%", "all"}).err.find("'101%' is not a share"), 8u);
}

// An export in a folder its runner cannot write in is refused in words that say so, not as the
// export's own permission.
TEST(Replacement, AFolderItCannotWriteInIsSaidSo) {
#ifdef _WIN32
    GTEST_SKIP() << "the folder's permission bits are POSIX's";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(5));
    fs::create_directory(fs::path(dir.path()) / "shut");
    fs::permissions(fs::path(dir.path()) / "shut", fs::perms::owner_read | fs::perms::owner_exec |
                                                       fs::perms::group_read | fs::perms::group_exec |
                                                       fs::perms::others_read | fs::perms::others_exec);
    const runresult r = run(vorntest::dravik, dir, {"-q", "-o", "shut/users.csv", "all"}, true);
    if (r.unprivileged_unavailable) GTEST_SKIP() << "no unprivileged user can run the programs here";
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_NE(r.err.find("dravik: shut/users.csv: cannot write in its folder, where a new export is made beside the "
                         "last one"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "shut" / "users.csv"));
#endif
}

TEST(Replacement, ThroughALinkWithTheOldPermissionsAndNeverTheUserFile) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows, and it keeps no POSIX permission bits";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(30));
    fs::create_directory(dir.file("exports"));
    dir.write("exports/users.csv", oldexport);
    fs::permissions(dir.file("exports/users.csv"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("exports/users.csv", dir.file("latest.csv"));
    runresult r = run(vorntest::dravik, dir, {"-q", "-o", "latest.csv", "all"});
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_TRUE(fs::is_symlink(dir.file("latest.csv")));
    EXPECT_NE(dir.read("exports/users.csv"), oldexport);
    EXPECT_EQ(fs::status(dir.file("exports/users.csv")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A new export gets the permissions the umask gives; the user file is never replaced.
    const std::string board = *dir.read("USER.BBS");
    for (const char* name : {"USER.BBS", "latest-board", "sub/../USER.BBS"}) {
        if (std::string(name) == "latest-board") fs::create_symlink("USER.BBS", dir.file(name));
        fs::create_directories(dir.file("sub"));
        r = run(vorntest::dravik, dir, {"-q", "-o", name, "all"});
        EXPECT_EQ(r.exitcode, 5) << name;
        EXPECT_EQ(dir.read("USER.BBS"), board) << name;
    }
#endif
}

#ifndef _WIN32
// A program traced by strace, for one built with the sanitizers: their leak check cannot work
// under a tracer, and would end every run with an error of its own.
const std::map<std::string, std::string> untraced = {{"ASAN_OPTIONS", "detect_leaks=0"}};

// Which of a run's closes, counted from 1, closes the data of its export: the first after the
// descriptor kept for the rename is made, as strace shows a run of the same arguments.
int exportclose(const tempdir& dir, const std::vector<std::string>& args) {
    vorntest::runoptions options;
    options.args = {"-qq", "-e", "trace=close,fcntl,?fcntl64", "-o", dir.file("calls.txt"), DRAVIK_PATH};
    options.environment = untraced;
    options.args.insert(options.args.end(), args.begin(), args.end());
    (void)vorntest::runbuilt("/usr/bin/strace", dir, options);
    std::istringstream calls(vorntest::readfile(dir.file("calls.txt")).value_or(""));
    fs::remove(dir.file("calls.txt"));
    int closes = 0;
    bool kept = false;
    for (std::string line; std::getline(calls, line);) {
        if (line.find("F_DUPFD_CLOEXEC") != std::string::npos) kept = true;
        if (line.starts_with("close(") && (++closes, kept)) return closes;
    }
    ADD_FAILURE() << "no close of the export among the run's calls";
    return 0;
}
#endif

// Each step of a replacement made to fail, or the run killed as it takes the step, by strace's
// fault injection: the last export stays, or (the folder's sync, after the rename) the new one
// stands with the failure reported; nothing is left beside it that the next run must refuse,
// and the next run replaces the export.
TEST(Replacement, AFailureOrAKillAtEveryStepKeepsTheLastExportAndTheNextRunWorks) {
#ifdef _WIN32
    GTEST_SKIP() << "strace's fault injection is Linux's";
#else
    if (vorntest::programswrapped()) GTEST_SKIP() << "strace would trace the emulator or valgrind, not the program";
    if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/strace to inject faults with";
    struct Case {
        const char* name;
        const char* inject;  // strace's -e inject=; @ stands for the number of the export's close
        int code;            // the exit status; 0 where the run is killed (by SIGKILL)
        bool replaced;       // whether the new export stands after it
    };
    const Case cases[] = {
        {"killed as its part is locked", "flock:signal=SIGKILL", 0, false},
        {"killed as its part is marked", "fsetxattr:signal=SIGKILL", 0, false},
        {"killed as its part takes its name", "linkat:signal=SIGKILL", 0, false},
        {"killed as its part is made durable", "fsync:signal=SIGKILL", 0, false},
        {"killed as its part takes the export's name", "?renameat,?renameat2:signal=SIGKILL", 0, false},
        {"its mark fails", "fsetxattr:error=ENOSPC", 5, false},
        {"the old export's permissions fail", "fchmod:error=EPERM:when=2", 5, false},
        {"its close fails", "close:error=EIO:when=@", 5, false},
        {"the folder's sync fails after the rename", "fsync:error=EIO:when=2", 5, true},
    };
    for (const char* format : {"csv", "xlsx"}) {
        const std::vector<std::string> args = {"-q", "-F", format, "-o", "users.out", "all"};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format) + ", " + c.name);
            tempdir dir;
            dir.write("USER.BBS", invent::inventedfile(300));
            dir.write("users.out", oldexport);
            std::string inject = c.inject;
            if (const std::size_t at = inject.find('@'); at != std::string::npos)
                inject.replace(at, 1, std::to_string(exportclose(dir, args)));
            dir.write("users.out", oldexport);
            vorntest::runoptions options;
            options.args = {"-qq", "-o", "/dev/null", "-e", "inject=" + inject, DRAVIK_PATH};
            options.environment = untraced;
            options.args.insert(options.args.end(), args.begin(), args.end());
            const runresult r = vorntest::runbuilt("/usr/bin/strace", dir, options);
            if (c.code == 0) {
                EXPECT_NE(r.exitcode, 0) << "not killed: " << r.err;
            } else {
                EXPECT_EQ(r.exitcode, c.code) << r.err;
                EXPECT_NE(r.err.find("dravik: users.out: "), std::string::npos) << r.err;
            }
            EXPECT_EQ(dir.read("users.out") == oldexport, !c.replaced);
            const runresult next = run(vorntest::dravik, dir, args);
            EXPECT_EQ(next.exitcode, 0) << next.err;
            EXPECT_NE(dir.read("users.out"), oldexport);
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
        }
    }
#endif
}

// Out of memory, every format stops with error 8 and its words, the last export whole and
// nothing left beside it: under every limit of the address space from the least the program
// starts in, up in steps, until the export is made.
TEST(Replacement, OutOfMemoryIsErrorEightAndKeepsTheLastExport) {
#ifdef _WIN32
    GTEST_SKIP() << "a limit on the address space is POSIX's";
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizers' run time reserves far more address space than any limit here leaves";
#endif
#endif
    if (vorntest::programswrapped()) GTEST_SKIP() << "the limit would hold the emulator or valgrind, not the program";
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(2000));
    // The least address space in which the program starts and answers --version.
    std::uint64_t floor = 1 << 20;
    for (;; floor += 64 << 10) {
        vorntest::runoptions options;
        options.args = {"--version"};
        options.memorylimit = floor;
        if (vorntest::runbuilt(DRAVIK_PATH, dir, options).exitcode == 0) break;
        ASSERT_LT(floor, std::uint64_t{1} << 30) << "the program starts in no address space up to 1 GiB";
    }
    for (const exportformatname& format : {"csv", "jsonl", "sql", "xlsx", "html", "bulletin"}) {
        int outofmemory = 0, runs = 0;
        for (std::uint64_t limit = floor;; limit += 32 << 10, ++runs) {
            SCOPED_TRACE(testing::Message() << format << " in " << limit / 1024 << " KiB");
            dir.write("users.out", oldexport);
            vorntest::runoptions options;
            options.args = {"-q", "-F", format, "-o", "users.out", "all"};
            options.memorylimit = limit;
            const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
            ASSERT_EQ(r.signal, 0) << r.err;
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
            if (r.exitcode == 0) break;
            ASSERT_EQ(r.exitcode, 8) << r.err;
            EXPECT_NE(r.err.find("Runtime error 008 at "), std::string::npos) << r.err;
            EXPECT_TRUE(r.err.find("not enough memory") != std::string::npos ||
                        r.err.find(vorntest::reason({ENOMEM, std::generic_category()})) != std::string::npos)
                << r.err;
            EXPECT_EQ(dir.read("users.out"), oldexport);
            ++outofmemory;
        }
        std::printf("%s: %d runs short of memory from %llu KiB up, each error 8 with the last export kept\n", format,
                    outofmemory, static_cast<unsigned long long>(floor / 1024));
    }
#endif
}

// Ctrl-C and the requests to end cut short a run that waits for the board to write its file
// whole, at once, with the status dravik(1) gives: by the signal, or 255 after Ctrl-C.
TEST(Unattended, ASignalEndsAWaitForTheBoardAtOnce) {
#ifdef _WIN32
    GTEST_SKIP() << "SIGTERM and SIGHUP are POSIX's";
#else
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        tempdir dir;
        dir.write("USER.BBS", std::string(100, 'x'));  // too short for a user: a board writing it
        dir.write("users.csv", oldexport);
        vorntest::liveprogram dravik(DRAVIK_PATH, dir.path(), {.args = {"-q", "--wait=600", "-o", "users.csv", "all"}});
        ASSERT_TRUE(dravik.waitasleep(60s));
        const auto signalled = std::chrono::steady_clock::now();
        dravik.signal(sig);
        const std::optional<int> status = dravik.exitwithoutreading(60s);
        const auto took = std::chrono::steady_clock::now() - signalled;
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, sig == SIGINT ? 255 : 128 + sig);
        EXPECT_LT(took, 10s);  // not the wait's ten minutes
        EXPECT_EQ(dir.read("users.csv"), oldexport);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
#endif
}

}  // namespace
