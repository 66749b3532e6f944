// What Windows does in its own way. Its share modes: the board keeps USER.BBS open while the
// programs read it; held open for writing with reading and writing shared, it is read as ever,
// and held alone it is as a missing file in the dialogue ("Unable to read", or no users), and
// access denied to a run that asks nothing. Its files' own identity: an export that is the user
// file under another name is refused. And its replacing move: an export is replaced whole, and
// one a reader holds open without letting it go is left as it was, the new one beside it.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "invent/invent.h"

namespace {

using vorntest::runresult;
using vorntest::tempdir;

// The board (or a reader), holding a file open with the given sharing.
class boardholding {
public:
    boardholding(const tempdir& dir, DWORD sharing, const char* name = "USER.BBS")
        : file_(::CreateFileW(std::filesystem::path(dir.file(name)).wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                              sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~boardholding() {
        if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    }
    bool holds() const { return file_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE file_;
};

runresult run(const char* program, const tempdir& dir, const std::string& operand, std::vector<std::string> more = {}) {
    vorntest::runoptions options;
    options.args = std::move(more);
    options.args.push_back(operand);
    return vorntest::runbuilt(program, dir, options);
}

std::string board() {
    std::vector<invent::storeduser> users = {invent::inventuser(1), invent::exampleuser(), invent::inventuser(3)};
    return invent::buildfile(users, 12);
}

TEST(Windows, FileTheBoardSharesIsReadMeanwhile) {
    tempdir dir;
    dir.write("USER.BBS", board());
    const boardholding holder(dir, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(holder.holds());
    EXPECT_NE(run(PELLOM_PATH, dir, "all").out.find("3 users scanned, "), std::string::npos);
    const runresult shown = run(SARNET_PATH, dir, "1");
    EXPECT_EQ(shown.exitcode, 0);
    EXPECT_NE(shown.out.find("          Name: SAMPLE USER\r\n"), std::string::npos);
    EXPECT_EQ(run(DRAVIK_PATH, dir, "all").exitcode, 0);
    EXPECT_NE(dir.read("USER.CSV").value_or("").find(vorntest::exampleline + "\r\n"), std::string::npos);
}

TEST(Windows, FileTheBoardHoldsAloneIsAsMissingInTheDialogueAndAnErrorElse) {
    tempdir dir;
    dir.write("USER.BBS", board());
    const boardholding holder(dir, 0);
    ASSERT_TRUE(holder.holds());
    vorntest::runoptions dialogue;
    dialogue.input = "\n";
    const runresult listed = vorntest::runbuilt(PELLOM_PATH, dir, dialogue);
    EXPECT_EQ(listed.exitcode, 0);
    EXPECT_NE(listed.out.find("0 users scanned, "), std::string::npos);
    dialogue.input = "1\n";
    const runresult shown = vorntest::runbuilt(SARNET_PATH, dir, dialogue);
    EXPECT_EQ(shown.exitcode, 1);
    EXPECT_NE(shown.out.find("Unable to read USER.BBS\r\n"), std::string::npos);
    dialogue.input = "\n";
    EXPECT_EQ(vorntest::runbuilt(DRAVIK_PATH, dir, dialogue).exitcode, 0);
    EXPECT_EQ(dir.read("USER.CSV"), vorntest::csvheaderline);
    // Asking nothing, each stops: the sharing violation is access denied.
    dir.write("users.csv", "the last good export\r\n");
    EXPECT_EQ(run(PELLOM_PATH, dir, "all").exitcode, 5);
    EXPECT_EQ(run(SARNET_PATH, dir, "1").exitcode, 5);
    EXPECT_EQ(run(DRAVIK_PATH, dir, "all", {"-o", "users.csv"}).exitcode, 5);
    EXPECT_EQ(dir.read("users.csv"), "the last good export\r\n");
}

TEST(Windows, ExportIsReplacedWholeOrLeftAsItWas) {
    tempdir dir;
    dir.write("USER.BBS", board());
    dir.write("users.csv", "the last good export\r\n");
    runresult r = run(DRAVIK_PATH, dir, "all", {"-q", "-o", "users.csv"});
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_EQ(dir.read("users.csv").value_or("").substr(0, 5), "NAME,");
    EXPECT_FALSE(std::filesystem::exists(dir.file("users.csv.dravik-partial")));
    // A reader that holds the export open, not letting it be deleted: it stays as it was, and
    // the new one, whole, beside it.
    dir.write("users.csv", "the last good export\r\n");
    {
        const boardholding reader(dir, FILE_SHARE_READ | FILE_SHARE_WRITE, "users.csv");
        ASSERT_TRUE(reader.holds());
        r = run(DRAVIK_PATH, dir, "all", {"-q", "-o", "users.csv"});
    }
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_EQ(dir.read("users.csv"), "the last good export\r\n");
    const std::string beside = dir.read("users.csv.dravik-partial").value_or("");
    EXPECT_EQ(beside.substr(0, 5), "NAME,");
    EXPECT_EQ(beside.substr(beside.size() - 2), "\r\n");
    // The next run, with nobody holding it, replaces it and tidies up.
    EXPECT_EQ(run(DRAVIK_PATH, dir, "all", {"-q", "-o", "users.csv"}).exitcode, 0);
    EXPECT_EQ(dir.read("users.csv").value_or("").substr(0, 5), "NAME,");
    EXPECT_FALSE(std::filesystem::exists(dir.file("users.csv.dravik-partial")));
}

TEST(Windows, ExportThatIsTheUserFileUnderAnotherNameIsRefused) {
    tempdir dir;
    const std::string userfile = board();
    dir.write("USER.BBS", userfile);
    std::error_code error;
    std::filesystem::create_hard_link(dir.file("USER.BBS"), dir.file("USER.CSV"), error);
    if (error) GTEST_SKIP() << "no hard link can be made here: " << error.message();
    const runresult r = run(DRAVIK_PATH, dir, "all");
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_EQ(r.out, "\r\nReporting All Users\r\nRuntime error 005 at 0003:0010.\r\n");
    EXPECT_EQ(dir.read("USER.BBS"), userfile);
}

}  // namespace
