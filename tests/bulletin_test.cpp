// The bulletin end to end: whom each list shows and in what order, read against the records the
// test made; the screen it fits; its title, its figures and the cuts it marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "invent/invent.h"
#include "support/programs.h"

namespace {

using invent::storeduser;
using vorntest::runresult;
using vorntest::tempdir;

// The bulletin's lines, without their CR LF.
std::vector<std::string> linesof(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "the bulletin ends in the middle of a line";
    return lines;
}

// A row of a list as the bulletin writes it, for boards whose names and cities are one word.
struct listrow {
    std::string name;
    std::int64_t figure;
    friend bool operator==(const listrow&, const listrow&) = default;
};
std::ostream& operator<<(std::ostream& out, const listrow& row) { return out << row.name << " " << row.figure; }

// The rows of the list: the lines after the column titles ("## Name"), up to the empty line.
std::vector<listrow> rowsof(const std::vector<std::string>& lines) {
    std::vector<listrow> rows;
    auto at = std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("## Name") != std::string::npos; });
    if (at == lines.end()) return rows;
    for (++at; at != lines.end() && !at->empty(); ++at) {
        std::istringstream words(*at);
        std::string rank, name, figure;
        words >> rank >> name >> figure;
        if (rank == "none") break;
        rows.push_back({name, std::stoll(figure)});
    }
    return rows;
}

struct listcase {
    const char* list;
    std::function<std::int64_t(std::size_t number, const storeduser&)> figure;
};
const listcase lists[] = {
    {"callers", [](std::size_t, const storeduser& u) -> std::int64_t { return u.times; }},
    {"uploaders", [](std::size_t, const storeduser& u) -> std::int64_t { return u.up; }},
    {"downloaders", [](std::size_t, const storeduser& u) -> std::int64_t { return u.down; }},
    {"newest", [](std::size_t number, const storeduser&) -> std::int64_t { return static_cast<std::int64_t>(number); }},
};

// What a board shows its callers: every user but the deleted (a deletion word not 0), the
// locked out (TWIT, 65534), the hidden (11) and the unnamed, the highest figure first and a tie
// to the lower number, as many as the rows.
std::vector<listrow> expectedrows(const std::vector<storeduser>& users, const listcase& list, std::size_t rows) {
    struct ranked {
        std::size_t number;
        std::int64_t figure;
    };
    std::vector<ranked> shown;
    for (std::size_t n = 0; n < users.size(); ++n) {
        const storeduser& u = users[n];
        if (u.delflag != 0 || u.priv == 65534 || u.priv == 11) continue;
        if (u.name.find_first_not_of(' ') == std::string::npos) continue;
        shown.push_back({n, list.figure(n, u)});
    }
    std::stable_sort(shown.begin(), shown.end(), [](const ranked& a, const ranked& b) { return a.figure > b.figure; });
    std::vector<listrow> expected;
    for (std::size_t i = 0; i < shown.size() && i < rows; ++i)
        expected.push_back({users[shown[i].number].name, shown[i].figure});
    return expected;
}

storeduser named(const std::string& name, std::uint16_t times, std::int32_t up = 0, std::int32_t down = 0) {
    storeduser u;
    u.name = name;
    u.city = "TOWN";
    u.times = times;
    u.up = up;
    u.down = down;
    u.ludate = invent::dosdate(2001, 3, 4);
    return u;
}

struct board {
    const char* what;
    std::vector<storeduser> users;
};

std::vector<board> boards() {
    std::vector<board> made;
    {
        board b{"a deleted user heads every list", {}};
        for (int n = 0; n < 30; ++n)
            b.users.push_back(named("USER" + std::to_string(n), static_cast<std::uint16_t>(100 + n), 1000 + n, 50 - n));
        b.users[20].times = 9475, b.users[20].up = 99999, b.users[20].down = 99999, b.users[20].delflag = 1;
        b.users[29].delflag = 65535;
        made.push_back(b);
    }
    {
        board b{"the locked-out and the hidden have the most", {}};
        for (int n = 0; n < 40; ++n) b.users.push_back(named("USER" + std::to_string(n), 7, n * 10, n));
        for (int n : {3, 17, 39}) b.users[static_cast<std::size_t>(n)].priv = 65534;
        for (int n : {5, 38}) b.users[static_cast<std::size_t>(n)].priv = 11;
        for (int n : {3, 5, 17, 38, 39}) {
            auto& u = b.users[static_cast<std::size_t>(n)];
            u.times = 60000, u.up = 2147483647, u.down = 2147483647;
        }
        b.users[6].priv = 10;     // a sysop is shown
        b.users[7].priv = 65535;  // as is the nameless level -1
        made.push_back(b);
    }
    {
        board b{"ties go to the lower number", {}};
        for (int n = 0; n < 25; ++n)
            b.users.push_back(named("USER" + std::to_string(n), static_cast<std::uint16_t>(n % 3), -(n % 2), 5));
        made.push_back(b);
    }
    {
        board b{"empty and blank names, negative transfers", {}};
        for (int n = 0; n < 20; ++n)
            b.users.push_back(named("USER" + std::to_string(n), static_cast<std::uint16_t>(n), -n * 1000, n - 10));
        b.users[19].name = "";
        b.users[18].name = "    ";
        b.users[0].up = -2147483647 - 1;
        made.push_back(b);
    }
    {
        board b{"two thousand invented users", {}};
        for (std::uint32_t n = 0; n < 2000; ++n) {
            storeduser u = invent::inventuser(n);
            u.name = n % 97 == 0 ? "" : "U" + std::to_string(n);
            u.city = "TOWN";
            if (n % 11 == 0) u.delflag = static_cast<std::uint16_t>(n);
            if (n % 13 == 0) u.priv = n % 2 ? 65534 : 11;
            b.users.push_back(u);
        }
        made.push_back(b);
    }
    return made;
}

runresult bulletin(const tempdir& dir, std::vector<std::string> args) {
    vorntest::runoptions options;
    options.args = {"-q", "-F", "bulletin"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    return vorntest::runbuilt(DRAVIK_PATH, dir, options);
}

// Each list of each board holds whom a board shows, in its order, and as many as its lines hold:
// 15 rows in the 24 lines of the default, the rest of 10 to 200 lines likewise.
TEST(Bulletin, EachListShowsWhomABoardShowsInItsOrder) {
    for (const board& b : boards()) {
        tempdir dir;
        dir.write("USER.BBS", invent::buildfile(b.users, 12));
        const auto deleted =
            std::count_if(b.users.begin(), b.users.end(), [](const auto& u) { return u.delflag != 0; });
        for (const listcase& list : lists) {
            for (const std::size_t lines : {std::size_t{24}, std::size_t{10}, std::size_t{33}, std::size_t{200}}) {
                SCOPED_TRACE(std::string(b.what) + ", --list=" + list.list + ", " + std::to_string(lines) + " lines");
                std::vector<std::string> args = {"--list=" + std::string(list.list), "all"};
                if (lines != 24) args.insert(args.begin(), "--lines=" + std::to_string(lines));
                const runresult r = bulletin(dir, args);
                ASSERT_EQ(r.exitcode, 0) << r.err;
                const auto text = linesof(dir.read("BULLETIN.TXT").value_or(""));
                const auto expected = expectedrows(b.users, list, lines - 9);
                EXPECT_EQ(rowsof(text), expected);
                EXPECT_EQ(text.size(), 9 + std::max<std::size_t>(expected.size(), 1));
                EXPECT_LE(text.size(), lines);
                // The figures count every user the board has not deleted.
                const std::string users =
                    "  Users: " + std::to_string(b.users.size() - static_cast<std::size_t>(deleted));
                ASSERT_GE(text.size(), 5u);
                EXPECT_TRUE(text[4].starts_with(users + "    ") || text[4] == users) << text[4];
            }
        }
    }
}

// A board with no one to show says so; a list of a key names the key and counts its holders.
TEST(Bulletin, NoOneToShowAndAKeysHolders) {
    tempdir dir;
    std::vector<storeduser> users = {named("GONE", 5), named("", 9), named("HIDDEN", 3), named("HOLDER", 1)};
    users[0].delflag = 1;
    users[2].priv = 11;
    users[1].xkeys = users[2].xkeys = invent::keyset("C");
    dir.write("USER.BBS", invent::buildfile(users, 12));
    ASSERT_EQ(bulletin(dir, {"C"}).exitcode, 0);
    const auto text = linesof(dir.read("BULLETIN.TXT").value_or(""));
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(text[4], "  Users with key C: 2    Active in the 30 days to 2001-03-04: 2");
    EXPECT_EQ(text[8], "     none");
    ASSERT_EQ(bulletin(dir, {"c"}).exitcode, 0);
    EXPECT_EQ(linesof(dir.read("BULLETIN.TXT").value_or(""))[4].substr(0, 20), "  Users with key C: ");
}

// Every line fits a screen's 80 columns; a name or a city cut to fit shows its cut; --ansi clears
// the screen and homes the cursor before anything else.
TEST(Bulletin, FitsTheScreenAndMarksWhatItCuts) {
    tempdir dir;
    std::vector<storeduser> users;
    for (int n = 0; n < 300; ++n) users.push_back(named("USER" + std::to_string(n), static_cast<std::uint16_t>(n)));
    users[299].name = "ALEXANDRINA WILHELMINA OF THE LONG";  // 33 of 35
    users[299].city = "ST. OSWINE-ON-THE-MARSH";
    users[299].up = -2147483647 - 1;
    users[298].name = "ALEXANDRINA WILHELMINA OF T";  // 27: fits whole
    users[298].city = "TWENTY LETTERS CITY ";         // its blanks are no part of what is cut
    dir.write("USER.BBS", invent::buildfile(users, 12));
    for (const char* list : {"callers", "uploaders", "downloaders", "newest"}) {
        for (const char* lines : {"--lines=10", "--lines=200"}) {
            SCOPED_TRACE(std::string(list) + " " + lines);
            ASSERT_EQ(bulletin(dir, {"--ansi", "--list=" + std::string(list), lines, "all"}).exitcode, 0);
            const std::string text = dir.read("BULLETIN.TXT").value_or("");
            EXPECT_TRUE(text.starts_with("\x1b[2J\x1b[H\r\n")) << text.substr(0, 16);
            ASSERT_EQ(bulletin(dir, {"--list=" + std::string(list), lines, "all"}).exitcode, 0);
            for (const std::string& line : linesof(dir.read("BULLETIN.TXT").value_or(""))) EXPECT_LE(line.size(), 79u);
        }
    }
    ASSERT_EQ(bulletin(dir, {"all"}).exitcode, 0);
    const auto text = linesof(dir.read("BULLETIN.TXT").value_or(""));
    EXPECT_EQ(text[8], "   1 ALEXANDRINA WILHELMINA OF T~    299  ST. OSWINE-ON-THE-M~  2001-03-04");
    EXPECT_EQ(text[9], "   2 ALEXANDRINA WILHELMINA OF T     298  TWENTY LETTERS CITY   2001-03-04");
}

// --title names the bulletin in the board's code page: a letter the code page has as its byte, or
// as UTF-8 with --utf8; one it lacks, and a byte that is no part of UTF-8, as "?", whatever the
// locale.
TEST(Bulletin, TitleInTheBoardsCodePage) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows gives the command line in its ANSI code page, not the UTF-8 this test types";
#else
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile({named("ONE", 1)}, 12));
    const struct {
        const char* locale;
        bool utf8;
        std::string typed, title, underline;
    } cases[] = {
        {"C.UTF-8", false, "\u00d1AND\u00fa BBS \u20ac", "\245AND\243 BBS ?", "==========="},
        {"C", false, "\u00d1AND\u00fa BBS \u20ac", "\245AND\243 BBS ?", "==========="},
        {"C.UTF-8", true, "\u00d1AND\u00fa BBS \u20ac", "\u00d1AND\u00fa BBS ?", "==========="},
        {"C", false, "\321AND\372 BBS", "?AND? BBS", "========="},  // Latin-1's bytes
    };
    for (const auto& c : cases) {
        vorntest::runoptions options;
        options.args = {"-q", "-F", "bulletin", "--title=" + c.typed, "all"};
        if (c.utf8) options.args.insert(options.args.begin(), "--utf8");
        options.environment = {{"LC_ALL", c.locale}};
        ASSERT_EQ(vorntest::runbuilt(DRAVIK_PATH, dir, options).exitcode, 0);
        const auto text = linesof(dir.read("BULLETIN.TXT").value_or(""));
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text[1].substr(text[1].find_first_not_of(' ')), c.title) << c.typed;
        EXPECT_EQ(text[2].substr(text[2].find_first_not_of(' ')), c.underline) << c.typed;
    }
#endif
}

}  // namespace
