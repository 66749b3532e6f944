// pellom end to end: transcripts compared byte for byte, and the 16-bit user number limit.
#include <gtest/gtest.h>

#include "harness/programrun.h"
#include "harness/transcripts.h"
#include "invent/invent.h"

namespace {

using invent::storeduser;
using vorntest::runresult;
using vorntest::tempdir;

// The keys string becomes a key set with one key per letter, so "AX" holds both A and X and ""
// holds none. Fields not set here keep the defaults of storeduser.
storeduser holder(const std::string& name, const std::string& keys) {
    storeduser u;
    u.name = name;
    u.xkeys = invent::keyset(keys);
    return u;
}

// The answer is passed on exactly as given, so each case must carry its own line end.
runresult pellom(const tempdir& dir, const std::string& answer) {
    vorntest::runoptions options;
    options.input = answer;
    return vorntest::runbuilt(PELLOM_PATH, dir, options);
}

using vorntest::listing;

class Pellom : public ::testing::Test {
protected:
    void SetUp() override {
        // Order matters: a record's position, from 0, is its user number. Key A is held by 0, 1
        // and 3, and user 1 has an empty name to show that such a record is still counted and
        // listed.
        dir.write("USER.BBS", invent::buildfile({holder("ANNA ROOK", "1A"), holder("", "AB"), holder("BRAM FELL", "B"),
                                                 holder("CORA VANE", "AX"), holder("DIRK HOLM", "")},
                                                12));
    }
    tempdir dir;
};

TEST_F(Pellom, ListsAllUsersOrThoseHoldingTheKey) {
    struct Case {
        std::string answer;
        std::string announcement;
        std::vector<std::string> names;
    };
    // A lower-case b lists everyone, although BRAM FELL holds B: it is not taken as that key.
    const Case cases[] = {
        {"\n", "Reporting All Users", {"ANNA ROOK", "", "BRAM FELL", "CORA VANE", "DIRK HOLM"}},
        {"A\n", "Reporting Users with Key A", {"ANNA ROOK", "", "CORA VANE"}},
        {"X\r\n", "Reporting Users with Key X", {"CORA VANE"}},
        {"Q\n", "Reporting Users with Key Q", {}},  // nobody holds it
        {"0\n", "Reporting Users with Key 0", {}},  // nobody can hold it
        {"b\n", "Reporting All Users", {"ANNA ROOK", "", "BRAM FELL", "CORA VANE", "DIRK HOLM"}},
    };
    for (const Case& c : cases) {
        runresult r = pellom(dir, c.answer);
        EXPECT_EQ(r.exitcode, 0) << c.answer;
        // The 5 is the number scanned, which stays the same however few names match.
        EXPECT_EQ(r.out, listing(c.announcement, c.names, 5)) << c.answer;
    }
}

TEST_F(Pellom, ScanEndsAtTheFirstIncompleteRecord) {
    std::string whole = *dir.read("USER.BBS");
    // A record takes 240 bytes, so 1060 bytes hold four whole records and 100 bytes of DIRK
    // HOLM's.
    dir.write("USER.BBS", whole.substr(0, 4 * 240 + 100));
    EXPECT_EQ(pellom(dir, "\n").out, listing("Reporting All Users", {"ANNA ROOK", "", "BRAM FELL", "CORA VANE"}, 4));
}

TEST_F(Pellom, NumbersBeforeTheNames) {
    vorntest::runoptions options;
    // With the key on the command line no answer is supplied. The numbers expected below are file
    // positions, so CORA VANE is 3 although she is the third name reported.
    options.args = {"-n", "A"};
    runresult r = vorntest::runbuilt(PELLOM_PATH, dir, options);
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_EQ(r.out,
              "\r\nReporting Users with Key A\r\n\r\n"
              "    0     Name: ANNA ROOK\r\n    1     Name: \r\n    3     Name: CORA VANE\r\n"
              "\r\n5 users scanned, \r\n3 users reported, \r\n");
}

TEST(PellomFiles, ScanStopsAfterUser65535WithExactCounts) {
    // 65,537 records: user numbers reach only 65535, so the last record is not read, and the
    // scan never wraps around to user 0.
    std::vector<storeduser> users(65537);
    users[0].name = "FIRST";
    users[65535].name = "LAST NUMBERED";
    users[65535].xkeys = invent::keyset("W");
    users[65536].name = "BEYOND";
    // BEYOND holds W as well, so a scan that went one record too far would report two names.
    users[65536].xkeys = invent::keyset("W");
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 12));

    runresult r = pellom(dir, "W\n");
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_EQ(r.out, listing("Reporting Users with Key W", {"LAST NUMBERED"}, 65536));

    r = pellom(dir, "\n");
    EXPECT_EQ(r.exitcode, 0);
    const std::string tail = "\r\n65536 users scanned, \r\n65536 users reported, \r\n";
    // Without this check a shorter output would make the unsigned subtraction below wrap, and
    // substr would throw instead of the test failing cleanly.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("BEYOND"), std::string::npos);
}

}  // namespace
