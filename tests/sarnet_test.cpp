// sarnet end to end: the built program in a directory of its own, a generated USER.BBS and a
// piped answer; standard output compared byte for byte, and the exit code.
#include <gtest/gtest.h>

#include <cstring>

#include "harness/programrun.h"
#include "invent/invent.h"

namespace {

using invent::storeduser;
using vorntest::runoptions;
using vorntest::runresult;
using vorntest::tempdir;

// The answer comes through a pipe and is not echoed, so in the captured output the prompt runs
// straight into whatever the program writes next.
const std::string prompt = "\r\nEnter User Number to Read? ";
const std::string unable = prompt + "\r\n\r\nUnable to read USER.BBS\r\n\r\n";

// A user whose fields are all given a value, several at the edge of their range. fullshown is this
// record as displayed, so a change here needs the same change there.
storeduser fulluser() {
    storeduser u;
    u.name = "ADA QUILLFEATHER";
    u.city = "OLDTOWN, NB";
    u.alias = "INKWELL";
    u.phone = "555-0111";
    u.timeremaining = 45;
    u.pwd = "SECRETS";
    u.times = 65535;
    u.help = 4;
    u.video = 1;
    u.bits = 0x1F;
    // 0xDB has six bits set (0, 1, 3, 4, 6 and 7), and the second flag line of fullshown has six
    // words; the five set bits of 0x1F match the five words of the first line.
    u.bits2 = 0xDB;
    u.priv = 65534;
    u.time = 12;
    u.width = 80;
    u.len = 24;
    u.up = -5;
    u.down = 2147483647;
    // The lowest 32-bit value is written as a difference because 2147483648 alone does not fit an
    // int.
    u.downtoday = -2147483647 - 1;
    u.msg = "GENERAL";
    u.files = "UPLOADS";
    u.xkeys = invent::keyset("18AX");
    return u;
}

// The seven letters of SECRETS appear as seven stars. The key line is 32 columns wide, one for
// each of 1-8 and then A-X, with a blank for a key not held: 1 is in column 0, 8 in column 7, A in
// column 8 and X in column 31.
const std::string fullshown =
    "          Name: ADA QUILLFEATHER\r\n"
    "          City: OLDTOWN, NB\r\n"
    "         Alias: INKWELL\r\n"
    "         Phone: 555-0111\r\n"
    "     Time Left: 45\r\n"
    "      Password: *******\r\n"
    "  Times Called: 65535\r\n"
    "     Help Byte: 4\r\n"
    "    Video Byte: 1\r\n"
    "     Priv Byte: 65534\r\n"
    "    Time Today: 12\r\n"
    "  Screen Width: 80\r\n"
    " Screen Length: 24\r\n"
    "       Uploads: -5\r\n"
    "     Downloads: 2147483647\r\n"
    "Download Today: -2147483648\r\n"
    "  Message Area: GENERAL\r\n"
    "     File Area: UPLOADS\r\n"
    "          Keys: 1      8A                      X\r\n"
    "HOTKEYS NOCHAT FULLSCREENEDITOR NOYELLING NOUSERLIST\r\n"
    "BADLOGON IBM BORED MORE VORNBEFORE CLS\r\n";

// The whole output when a typed number finds its user. With an empty record it is just the fixed
// opening, whose length tells a test where the record begins.
std::string shown(const std::string& record) { return prompt + "\r\n\r\n\r\n" + record; }

storeduser bare(const std::string& name) {
    storeduser u;
    u.name = name;
    return u;
}

// The display of a user with only a name: empty values, 32 blank keys, two empty flag lines.
std::string bareshown(const std::string& name) {
    // The labels must keep the order and padding of fullshown. Of the three line ends after the
    // blank keys, the first closes the key line and the other two are the flag lines.
    return "          Name: " + name +
           "\r\n          City: \r\n         Alias: \r\n         Phone: \r\n"
           "     Time Left: 0\r\n      Password: \r\n  Times Called: 0\r\n     Help Byte: 0\r\n"
           "    Video Byte: 0\r\n     Priv Byte: 0\r\n    Time Today: 0\r\n  Screen Width: 0\r\n"
           " Screen Length: 0\r\n       Uploads: 0\r\n     Downloads: 0\r\nDownload Today: 0\r\n"
           "  Message Area: \r\n     File Area: \r\n          Keys: " +
           std::string(32, ' ') + "\r\n\r\n\r\n";
}

// Runs the program through its dialogue: unless the caller's options hold arguments, it prompts
// and takes the user number from input. The options are a copy, so setting the input does not
// touch the caller's.
runresult sarnet(const tempdir& dir, const std::string& input, runoptions options = {}) {
    options.input = input;
    return vorntest::runbuilt(SARNET_PATH, dir, options);
}

TEST(Sarnet, ShowsEveryFieldOfTheChosenUser) {
    tempdir dir;
    // ZERO takes number 0, so the answer 1 means the second record; counting from one would show
    // ZERO instead.
    dir.write("USER.BBS", invent::buildfile({bare("ZERO"), fulluser()}, 12));
    runresult r = sarnet(dir, "1\n");
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_EQ(r.out, shown(fullshown));
}

TEST(Sarnet, UserNumbersAsTyped) {
    // Users 0, 1, 12 and 65535 of a file that reaches that far.
    std::vector<storeduser> users(65536);
    for (std::uint32_t n : {0u, 1u, 12u, 65535u}) users[n].name = "USER " + std::to_string(n);
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 12));
    struct Case {
        const char* input;
        const char* name;
    };
    // Numbers wrap at 65536: -1 reaches user 65535, 65536 reaches 0 and 65537 reaches 1. Blank
    // lines and leading blanks are skipped, text after a space is ignored, $ starts a hexadecimal
    // number, and input that ends at once counts as 0.
    const Case cases[] = {
        {"0\n", "USER 0"},           {"12 and the rest\n", "USER 12"},
        {"\n  \n\t12\n", "USER 12"}, {"-1\n", "USER 65535"},
        {"65536\n", "USER 0"},       {"", "USER 0"},
        {"$C\r\n", "USER 12"},       {"65537", "USER 1"},
    };
    for (const Case& c : cases) {
        runresult r = sarnet(dir, c.input);
        EXPECT_EQ(r.exitcode, 0) << c.input;
        // Compares only up to the end of the name line: the opening, the 16 characters of the
        // label, the name and CR LF. Including the line end keeps USER 1 from passing when USER 12
        // is shown.
        EXPECT_EQ(r.out.substr(0, shown("").size() + 16 + std::strlen(c.name) + 2),
                  shown("          Name: " + std::string(c.name) + "\r\n"))
            << c.input;
    }
}

TEST(Sarnet, OldShortRecordsShowEveryUserToTheLast) {
    std::vector<storeduser> users = {fulluser(), bare("MIDDLE"), fulluser()};
    // The first user's length field is zeroed before the file is built; the last user must be
    // found all the same.
    users[0].struct_len = 0;
    users[2].name = "LAST OF THREE";
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 9));  // 180-byte records
    runresult r = sarnet(dir, "2\n");
    EXPECT_EQ(r.exitcode, 0);
    // Up, down, downtoday, msg, files and keys lie past byte 180: zeros, not the next user.
    std::string expected = fullshown;
    // Turns the full display into the short one, one edit at a time. Each text must occur in
    // expected, because a failed find would make std::string::replace throw, and only its first
    // occurrence changes.
    auto replace = [&](const std::string& from, const std::string& to) {
        expected.replace(expected.find(from), from.size(), to);
    };
    replace("ADA QUILLFEATHER", "LAST OF THREE");
    replace("Uploads: -5", "Uploads: 0");
    replace("Downloads: 2147483647", "Downloads: 0");
    replace("Download Today: -2147483648", "Download Today: 0");
    replace("Area: GENERAL", "Area: ");
    replace("Area: UPLOADS", "Area: ");
    replace("Keys: 1      8A                      X", "Keys: " + std::string(32, ' '));
    EXPECT_EQ(r.out, shown(expected));

    // Three users are numbered 0 to 2, so 3 is the first number without a record.
    r = sarnet(dir, "3\n");
    EXPECT_EQ(r.exitcode, 1);
    EXPECT_EQ(r.out, unable);
}

TEST(Sarnet, UserWithoutAWholeRecordGivesTheMessageAndExitOne) {
    const std::string whole = invent::buildfile({bare("A"), bare("B")}, 12);
    struct Case {
        const char* what;
        std::string bytes;
        const char* input;
    };
    // Two records of 240 bytes make 480. Cutting the file to 479 leaves user 1 one byte short, and
    // that must count as no record rather than as a partly filled one.
    const Case cases[] = {
        {"past the end", whole, "2\n"},
        {"partial last record", whole.substr(0, 479), "1\n"},
    };
    for (const Case& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", c.bytes);
        runresult r = sarnet(dir, c.input);
        EXPECT_EQ(r.exitcode, 1) << c.what;
        EXPECT_EQ(r.out, unable) << c.what;
    }
}

TEST(Sarnet, PasswordAndNoFlags) {
    storeduser u = bare("PLAIN");
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile({u}, 12));
    EXPECT_EQ(sarnet(dir, "0\n").out, shown(bareshown("PLAIN")));
    u.pwd = std::string(16, 'p');  // a full password, no NUL
    dir.write("USER.BBS", invent::buildfile({u}, 12));
    // The label before the stars and the line end after them fix the count at exactly 16, so
    // reading past the end of the password field would fail here.
    EXPECT_NE(sarnet(dir, "0\n").out.find("      Password: ****************\r\n"), std::string::npos);
}

TEST(Sarnet, NotANumberStopsWithError106) {
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile({bare("A")}, 12));
    // Letters directly after the digits spoil a number, unlike text after a space. 2147483648 is
    // one more than a signed 32-bit number holds, so it is refused, not wrapped as 65536 is. A
    // lone $ or - has no digits.
    for (const char* input : {"12abc\n", "abc\n", "2147483648\n", "$\n", "-\n"}) {
        runresult r = sarnet(dir, input);
        EXPECT_EQ(r.exitcode, 106) << input;
        // The error follows the prompt directly, without the line ends that open a display.
        EXPECT_EQ(r.out, prompt + "Runtime error 106 at 0002:0040.\r\n") << input;
    }
}

TEST(Sarnet, UsersByNameWithTheirNumbers) {
    storeduser full = fulluser();
    std::vector<storeduser> users = {bare("ANNA ROOK"), full, bare("Anna rook"), bare("ANNA ROOKS"), bare("J\x81RGEN")};
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 12));
    // Passes the name as an argument and gives no input, so no prompt is expected in the output.
    const auto byname = [&](std::vector<std::string> args) {
        runoptions options;
        options.args = std::move(args);
        return vorntest::runbuilt(SARNET_PATH, dir, options);
    };
    // Every user of the name, A-Z in either case, each after its number.
    runresult r = byname({"--name=anna ROOK"});
    EXPECT_EQ(r.exitcode, 0);
    // Three line ends open the output, then each user found is preceded by one more and by the
    // number line. ANNA ROOKS is absent because --name compares the whole name.
    EXPECT_EQ(r.out, "\r\n\r\n\r\n\r\n   User Number: 0\r\n" + bareshown("ANNA ROOK") + "\r\n   User Number: 2\r\n" +
                         bareshown("Anna rook"));
    EXPECT_EQ(r.err, "");
    r = byname({"--name", "ada quillfeather"});
    EXPECT_EQ(r.out, "\r\n\r\n\r\n\r\n   User Number: 1\r\n" + fullshown);
    // None of that name: exit 1, and standard error says so.
    r = byname({"--name=NOBODY"});
    EXPECT_EQ(r.exitcode, 1);
    EXPECT_EQ(r.out, "\r\n\r\n\r\n");
    EXPECT_NE(r.err.find("USER.BBS: no user is named NOBODY"), std::string::npos) << r.err;
    r = byname({"--find=NOBODY"});
    EXPECT_EQ(r.exitcode, 1);
    EXPECT_NE(r.err.find("USER.BBS: no user's name holds NOBODY"), std::string::npos) << r.err;
    // A number, a name and a part of one: one at a time.
    EXPECT_EQ(byname({"--name=ANNA ROOK", "3"}).exitcode, 64);
    EXPECT_EQ(byname({"--find=ROOK", "3"}).exitcode, 64);
    EXPECT_EQ(byname({"--find=ROOK", "--name=ANNA ROOK"}).exitcode, 64);
    // An empty part would be in every name, so it is refused as a usage error instead of listing
    // the whole file.
    EXPECT_EQ(byname({"--find="}).exitcode, 64);
}

// Names as people type them, in UTF-8 whatever the locale and whether or not the console shows
// UTF-8: --name matches every letter of the code page in either case, --find a part of a name in
// either case and without its accents.
TEST(Sarnet, NamesAsPeopleTypeThem) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows gives the command line in its ANSI code page, not the UTF-8 this test types";
#endif
    // The names are stored as code page bytes. Some literals are split because a hex escape takes
    // in every hex digit that follows: without the split, the E after \xA5 would become part of
    // the escape.
    std::vector<storeduser> users = {bare("ANNA ROOK"),
                                     bare("Anna rook"),
                                     bare("ANNA ROOKS"),
                                     bare("J\x81RGEN"),
                                     bare("AGNETA NU\xA5"
                                          "EZ"),
                                     bare("\x90LISE \x8E"
                                          "BERG"),
                                     bare("REN\x82"
                                          "E \xA4U\x94"),
                                     bare("\xE0\xE1\xE3 ORTEGA")};
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 12));
    // Each case pairs a command line with the user numbers it must list, in file order. An empty
    // list also means exit code 1.
    const struct {
        std::vector<std::string> args;
        std::vector<int> shown;
    } cases[] = {
        {{"--name=anna ROOK"}, {0, 1}},
        {{"--name=J\u00dcRGEN"}, {3}},
        {{"--name=j\u00fcrgen"}, {3}},
        {{"--utf8", "--name=J\u00fcRGEN"}, {3}},
        {{"--name=J\x81RGEN"}, {}},  // the code page's byte is no UTF-8
        {{"--name=agneta nu\u00f1ez"}, {4}},
        {{"--name=AGNETA NU\u00d1EZ"}, {4}},
        {{"--name=AGNETA NUNEZ"}, {}},  // a name is matched with its accents
        {{"--name=\u00e9lise \u00e4berg"}, {5}},
        {{"--name=REN\u00c9E \u00d1U\u00d6"}, {6}},
        {{"--name=\u0391\u00df\u03a0 ortega"}, {7}},  // Greek in either case; ß is itself
        {{"--find=rook"}, {0, 1, 2}},
        {{"--find=NUNEZ"}, {4}},
        {{"--find=nu\u00f1"}, {4}},
        {{"--find=elise aberg"}, {5}},
        {{"--find=\u00dcRG"}, {3}},
        {{"--find=renee nuo"}, {6}},
        {{"--find=E"}, {3, 4, 5, 6, 7}},
        {{"--find=ZZ"}, {}},
    };
    for (const auto& c : cases) {
        runoptions options;
        options.args = c.args;
        // The C locale knows nothing of accented letters or UTF-8, so a pass shows that the
        // matching does not depend on the locale.
        options.environment = {{"LC_ALL", "C"}};
        const runresult r = vorntest::runbuilt(SARNET_PATH, dir, options);
        std::vector<int> shown;
        // Collects the numbers from the output. The searched text is 13 characters long, so at +
        // 13 is the first digit, and stoi stops at the line end after the number.
        for (std::size_t at = 0; (at = r.out.find("User Number: ", at)) != std::string::npos; at += 13)
            shown.push_back(std::stoi(r.out.substr(at + 13)));
        // The name option is last in every case, even after --utf8, so the last argument
        // identifies the case that failed.
        EXPECT_EQ(shown, c.shown) << c.args.back();
        EXPECT_EQ(r.exitcode, c.shown.empty() ? 1 : 0) << c.args.back();
    }
}

}  // namespace
