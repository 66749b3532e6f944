// Key selection: the dialogue for every kind of answer, and the key test.
#include <gtest/gtest.h>

#include "common/keyselect.h"
#include "runtime/console.h"
#include "support/memstreams.h"

namespace vorn {
namespace {

// A key of '\0' stands for all users. The announcement is given without its CR LF, which the test
// adds when it compares.
struct Answer {
    std::string typed;
    char key;
    const char* announcement;
};

TEST(SelectKey, AnswersAndAnnouncements) {
    const std::string all = "Reporting All Users";
    const Answer answers[] = {
        {"\n", '\0', "Reporting All Users"},
        {"a\n", '\0', "Reporting All Users"},  // lower case is not a key
        {"x\n", '\0', "Reporting All Users"},
        {" A\n", '\0', "Reporting All Users"},         // a leading blank selects all
        {"ABC\n", 'A', "Reporting Users with Key A"},  // only the first character counts
        {"0\n", '0', "Reporting Users with Key 0"},
        {"1\n", '1', "Reporting Users with Key 1"},
        {"8\r\n", '8', "Reporting Users with Key 8"},
        {"X\n", 'X', "Reporting Users with Key X"},
        {"9\n", '\0', "Reporting All Users"},
        {"Y\n", '\0', "Reporting All Users"},
        {"Z\n", '\0', "Reporting All Users"},
        {"@\n", '\0', "Reporting All Users"},  // the character before A
        {"[\n", '\0', "Reporting All Users"},
        {"/\n", '\0', "Reporting All Users"},  // the character before 0
        {"\x8E\n", '\0', "Reporting All Users"},
        {"Q" + std::string(400, 'q') + "\n", 'Q', "Reporting Users with Key Q"},
        {"", '\0', "Reporting All Users"},      // end of input
        {"\x1A", '\0', "Reporting All Users"},  // Ctrl-Z
    };
    // Each answer gets its own source, sink and console, so nothing left unread, such as the 400
    // q's, can reach the next one.
    for (const Answer& a : answers) {
        vorntest::memsource keyboard(a.typed);
        vorntest::memsink screen;
        vorntest::testconsole t(keyboard, screen);
        EXPECT_EQ(selectkey(t.con), a.key) << a.typed;
        t.con.flush();
        // The typed characters are not expected on the screen: the prompt is followed by CR LF
        // alone, even where the input ended without a line end.
        EXPECT_EQ(screen.text, "List what key? \r\n" + std::string(a.announcement) + "\r\n") << a.typed;
    }
}

TEST(SelectKey, ConsoleFailuresStopTheDialogue) {
    vorntest::failingsource broken(EIO);
    vorntest::memsink screen;
    vorntest::testconsole t(broken, screen);
    // The lambda can only give 0 or 1, so a 5 shows that the failed read left selectkey before it
    // returned a key.
    EXPECT_EQ(runmainblock(t.con, breakecho::caret, [&] { return selectkey(t.con) == '\0' ? 0 : 1; }), 5);
    EXPECT_EQ(screen.text, "List what key? Runtime error 005 at 0002:0030.\r\n");
}

// Keys 1 to 8 are bits 0 to 7 and A to X bits 8 to 31; bit n lies in byte 196 + n / 8 under mask 1
// << n % 8. For X, bit 31 gives byte 199 and mask 0x80.
TEST(KeyMatch, StoredKeyBitsDecide) {
    userbuftype holder;  // keys 1, 2, A and X: bits 0, 1, 8 and 31 of the set at byte 196
    holder.bytes[196] = 0x03;
    holder.bytes[197] = 0x01;
    holder.bytes[199] = 0x80;
    userbuftype none;
    userbuftype all;
    for (std::size_t i = 196; i < 200; ++i) all.bytes[i] = 0xFF;
    struct Case {
        char key;
        const userbuftype& user;
        bool reported;
    };
    // '\0' reports even a user with no keys, while '0' has no bit in the set and so matches
    // nobody, not even the user with all 32 bits on.
    const Case cases[] = {
        {'\0', holder, true}, {'\0', none, true},  {'1', holder, true},  {'2', holder, true},
        {'3', holder, false}, {'A', holder, true}, {'B', holder, false}, {'X', holder, true},
        {'0', holder, false}, {'A', none, false},  {'0', all, false},    {'W', all, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keymatch(c.key, c.user.bytes), c.reported) << c.key;
        // keytest binds the key first and takes the record later; both forms must agree.
        EXPECT_EQ(keytest(c.key)(c.user.bytes), c.reported) << "keytest " << c.key;
    }
}

}  // namespace
}  // namespace vorn
