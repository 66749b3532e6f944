// Ctrl-C: at the prompt and in the middle of a long scan. pellom and dravik write "^C" and a
// line end, sarnet writes nothing more; all end with exit code 255.
#include <gtest/gtest.h>

#include <csignal>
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
        ASSERT_TRUE(program.waitfor(c.prompt, 10s)) << c.program;
        std::this_thread::sleep_for(50ms);  // let it settle into the wait for input
        program.signal(SIGINT);
        runresult r = program.finish(10s);
        EXPECT_EQ(r.exitcode, 255) << c.program;
        EXPECT_EQ(r.out, std::string(c.prompt) + c.after) << c.program;
        EXPECT_FALSE(dir.read("USER.CSV")) << c.program;
    }
}

// Interrupts a scan of 65,536 users and returns the console output.
runresult interruptscan(const char* program_path, const tempdir& dir) {
    liveprogram program(program_path, dir.path());
    program.send("\n");
    EXPECT_TRUE(program.waitfor("Reporting All Users\r\n", 10s));
    // Nobody reads the listing now, so the program soon waits to write it.
    std::this_thread::sleep_for(200ms);
    program.signal(SIGINT);
    return program.finish(20s);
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

}  // namespace
