// Ctrl-C: at the prompt and in the middle of a long scan. pellom and dravik write "^C" and a
// line end, sarnet writes nothing more; all end with exit code 255.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "harness/programrun.h"
#include "harness/transcripts.h"
#include "invent/invent.h"
#include "support/csvread.h"

namespace {

using namespace std::chrono_literals;
using vorntest::countnames;
using vorntest::liveprogram;
using vorntest::runresult;
using vorntest::tempdir;

std::string bigfile() {
    std::vector<invent::storeduser> users(65536);
    for (std::uint32_t n = 0; n < users.size(); ++n) users[n].name = "USER NUMBER " + std::to_string(n);
    return invent::buildfile(users, 12);
}

struct PromptCase {
    const char* program;
    const char* prompt;
    const char* after;  // what follows the prompt
};

TEST(Break, AtThePrompt) {
    const PromptCase cases[] = {
        {SARNET_PATH, "\r\nEnter User Number to Read? ", ""},
        {PELLOM_PATH, "List what key? ", "^C\r\n"},
        {DRAVIK_PATH, "List what key? ", "^C\r\n"},
    };
    for (const PromptCase& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", invent::buildfile({invent::storeduser{}}, 12));
        liveprogram program(c.program, dir.path());
        ASSERT_TRUE(program.waitfor(c.prompt, 60s)) << c.program;
        ASSERT_TRUE(program.waitasleep(60s)) << c.program;  // it waits for the answer
        program.signal(SIGINT);
        runresult r = program.finish(60s);
        EXPECT_EQ(r.exitcode, 255) << c.program;
        EXPECT_EQ(r.out, std::string(c.prompt) + c.after) << c.program;
        EXPECT_FALSE(dir.read("USER.CSV")) << c.program;
    }
}

// Interrupts a scan of 65,536 users and returns the console output.
runresult interruptscan(const char* program_path, const tempdir& dir) {
    liveprogram program(program_path, dir.path());
    program.send("\n");
    EXPECT_TRUE(program.waitfor("          Name: ", 60s));
    // Nobody reads the listing now: the program waits to write it, part way through the scan.
    EXPECT_TRUE(program.waitasleep(60s));
    program.signal(SIGINT);
    return program.finish(60s);
}

TEST(Break, InTheMiddleOfAScan) {
    tempdir dir;
    dir.write("USER.BBS", bigfile());
    runresult r = interruptscan(PELLOM_PATH, dir);
    EXPECT_EQ(r.exitcode, 255);
    ASSERT_GE(r.out.size(), 4u);
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "^C\r\n");
    EXPECT_EQ(r.out.find("users scanned"), std::string::npos);
    // Every line before the caret is whole.
    const std::string body = r.out.substr(0, r.out.size() - 4);
    EXPECT_EQ(body.substr(body.size() - 2), "\r\n");
    EXPECT_GT(countnames(r.out), 0u);
    EXPECT_LT(countnames(r.out), 65536u);
}

TEST(Break, ExportKeepsWholeLinesOfTheUsersNamed) {
    tempdir dir;
    dir.write("USER.BBS", bigfile());
    runresult r = interruptscan(DRAVIK_PATH, dir);
    EXPECT_EQ(r.exitcode, 255);
    ASSERT_GE(r.out.size(), 4u);
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "^C\r\n");

    auto records = vorntest::readcsv(*dir.read("USER.CSV"));
    ASSERT_TRUE(records) << "USER.CSV holds a broken line";
    ASSERT_GE(records->size(), 1u);
    for (const auto& record : *records) EXPECT_EQ(record.size(), 38u);
    // Every user named on the console has its line, and no other user has one.
    EXPECT_EQ(records->size() - 1, countnames(r.out));
    EXPECT_LT(records->size() - 1, 65536u);
}

// Runs dravik with its console (standard output, or standard error for -o -) on a pipe or a
// pseudo-terminal read slowly, sends it a signal once the console holds afternames names, and
// returns the console and what it exported: USER.CSV, or standard output for -o -.
struct stoppedrun {
    std::string console, exported;
    int status = 0;
};

stoppedrun stopdravik(const tempdir& dir, bool terminal, bool tostandardoutput, int signal, std::size_t afternames) {
    std::filesystem::remove(dir.file("USER.CSV"));
    int reader = -1, writer = -1;
    if (terminal) {
        if (::openpty(&reader, &writer, nullptr, nullptr, nullptr) != 0) return {};
        termios settings = {};
        ::tcgetattr(writer, &settings);
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes as written
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(writer, TCSANOW, &settings);
    } else {
        int p[2];
        if (::pipe(p) != 0) return {};
        reader = p[0];
        writer = p[1];
    }
    int exportpipe[2] = {-1, -1};
    if (tostandardoutput && ::pipe(exportpipe) != 0) return {};
    std::vector<std::string> args;
    if (tostandardoutput) args = {"-o", "-"};
    const vorntest::preparedexec command(DRAVIK_PATH, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);  // the answer is an empty line: all users
        ::dup2(writer, tostandardoutput ? 2 : 1);
        if (tostandardoutput) ::dup2(exportpipe[1], 1);
        command.run();
    }
    ::close(writer);
    if (tostandardoutput) ::close(exportpipe[1]);
    stoppedrun run;
    bool sent = false;
    for (;;) {
        // A slow reader: a little of the console at a time, the export whenever there is some.
        pollfd fds[2] = {{reader, POLLIN, 0}, {exportpipe[0], POLLIN, 0}};
        ::poll(fds, tostandardoutput ? 2 : 1, 1);
        char buffer[65536];
        bool open = false;
        if (fds[0].revents) {
            const ssize_t n = ::read(reader, buffer, 512);
            if (n > 0) run.console.append(buffer, static_cast<std::size_t>(n));
            open = n > 0;
        }
        if (tostandardoutput && fds[1].revents) {
            const ssize_t n = ::read(exportpipe[0], buffer, sizeof buffer);
            if (n > 0) run.exported.append(buffer, static_cast<std::size_t>(n));
            open = open || n > 0;
        }
        if (!sent && countnames(run.console) >= afternames) {
            ::kill(pid, signal);
            sent = true;
        }
        int status = 0;
        if (!open && ::waitpid(pid, &status, WNOHANG) == pid) {
            run.status = status;
            break;
        }
    }
    // What it wrote between the last look and its end: every writer is gone, so these reads end.
    const auto drain = [](int fd, std::string& into) {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<std::size_t>(n));
    };
    drain(reader, run.console);
    if (tostandardoutput) drain(exportpipe[0], run.exported);
    ::close(reader);
    if (tostandardoutput) ::close(exportpipe[0]);
    if (!tostandardoutput) run.exported = dir.read("USER.CSV").value_or("");
    return run;
}

// Each way of stopping it, with the console on a pipe or a terminal and the export in USER.CSV or
// on standard output, tried again and again for a fixed time (a busy machine tries fewer times):
// every name shown is a row exported.
TEST(Break, NamesOnTheConsoleAreTheRowsOfTheExportWhateverStopsIt) {
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(4000));
    std::mt19937 random(2026);
    struct way {
        int signal;
        bool terminal, tostandardoutput;
    };
    std::vector<way> ways;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        for (bool terminal : {false, true})
            for (bool tostandardoutput : {false, true}) ways.push_back({signal, terminal, tostandardoutput});
    int trials = 0, stopped = 0, stoppedpartway = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (trials < static_cast<int>(ways.size()) || std::chrono::steady_clock::now() < deadline) {
        const way& w = ways[static_cast<std::size_t>(trials) % ways.size()];
        // Now and then at once, as it starts; mostly somewhere in the scan, while the console
        // waits for its slow reader.
        const std::size_t after = trials % 5 == 0 ? 0 : random() % 1200;
        const stoppedrun run = stopdravik(dir, w.terminal, w.tostandardoutput, w.signal, after);
        const auto rows = vorntest::readcsv(run.exported);
        ASSERT_TRUE(rows) << "the export is not whole";
        const std::size_t names = countnames(run.console);
        // The header is there once the dialogue has gone so far; a run stopped before it
        // exported nothing and named nobody.
        const std::size_t exported = rows->empty() ? 0 : rows->size() - 1;
        EXPECT_EQ(names, exported) << "signal " << w.signal << (w.terminal ? ", terminal" : ", pipe")
                                   << (w.tostandardoutput ? ", -o -" : ", USER.CSV") << ", after " << after << " names";
        ++trials;
        if (names > 0 && names < 4000) ++stoppedpartway;
        if (WIFSIGNALED(run.status) || WEXITSTATUS(run.status) == 255) ++stopped;
    }
    std::printf(
        "%d trials in 20 s, %d stopped by the signal, %d of them part way through the names: every name shown "
        "was a row exported\n",
        trials, stopped, stoppedpartway);
    RecordProperty("trials", trials);
    // The slow reader paces the run, so the signal finds it part way whatever the machine's load.
    EXPECT_GE(stopped, trials / 2);
    EXPECT_GE(stoppedpartway, trials / 5);
}

}  // namespace
