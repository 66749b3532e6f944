// dravik end to end: console and USER.CSV compared byte for byte, the failures of USER.CSV,
// and USER.CSV read back by an independent CSV reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <span>
#include <thread>
#include <vector>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "harness/transcripts.h"
#include "invent/invent.h"
#include "support/memstreams.h"
#include "support/programs.h"

namespace {

namespace fs = std::filesystem;
using invent::storeduser;
using vorntest::runresult;
using vorntest::tempdir;

// Ends in CR LF already, so a USER.CSV without users equals this string alone, and expected files
// are built by appending whole lines to it.
const std::string& header = vorntest::csvheaderline;

storeduser sampleuser(const std::string& name) { return vorntest::exampleuser(name); }

// The name stands first: a quote at index 0, then SAMPLE USER at 1 to 11. A test below swaps the
// name by these positions.
const std::string sampleline = vorntest::exampleline + "\r\n";

// The line of a default record. Zero is not blank in every column: help gives nothing, but video
// gives TTY, both privilege columns give DISGRACE, and a zero date gives 19800000, year 1980 with
// month and day 0. The keys stay 32 spaces wide.
const std::string emptyline =
    "\"\",\"\",\"\",\"\",\"\",0,,TTY,N,N,N,N,N,N,N,N,N,N,N,DISGRACE,0,0,0,0,0,DISGRACE,"
    "19800000,0,0,19800000,\"" +
    std::string(32, ' ') + "\",0,0,0,0,\"\",\"\",0\r\n";

using vorntest::listing;

// Runs the built program without arguments, so it asks its question. The answer is its whole input
// and needs its own line end; "\n" alone asks for all users. USER.BBS and the export both belong
// in dir.
runresult dravik(const tempdir& dir, const std::string& answer) {
    vorntest::runoptions options;
    options.input = answer;
    return vorntest::runbuilt(DRAVIK_PATH, dir, options);
}

TEST(Dravik, KeyAExportsItsTwoHoldersAmong57Users) {
    // 57 records; two hold key A.
    std::vector<storeduser> users(57);
    // The fillers hold keys, only not A, so a filter that took users with any key at all would
    // list them too.
    for (std::size_t n = 0; n < users.size(); ++n) {
        users[n].name = "OTHER " + std::to_string(n);
        users[n].xkeys = invent::keyset("BX");
    }
    // The two holders stand apart among the fillers, so the listing and the export also show that
    // file order is kept.
    users[10] = sampleuser("SAMPLE USER");
    users[44] = sampleuser("SECOND SAMPLE");
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 12));
    // The whole file is compared at the end, so one byte of these contents left over, or an export
    // that appended, fails the test.
    dir.write("USER.CSV", "old contents that must go\r\n");

    runresult r = dravik(dir, "A\n");
    EXPECT_EQ(r.exitcode, 0);
    // The 57 counts the users in the file, not the two listed; runs without a match below still
    // expect the full count.
    EXPECT_EQ(r.out, listing("Reporting Users with Key A", {"SAMPLE USER", "SECOND SAMPLE"}, 57));
    std::string second = sampleline;
    // Index 1 skips the opening quote; the 11 characters of SAMPLE USER give way to the 13 of
    // SECOND SAMPLE. The rest of the line holds for both, as the users differ in name alone.
    second.replace(1, 11, "SECOND SAMPLE");
    EXPECT_EQ(dir.read("USER.CSV"), header + sampleline + second);
}

TEST(Dravik, AllUsersNoMatchAndMissingFile) {
    storeduser quoted = sampleuser("TOBIAS \"TOBY\" RENN");
    quoted.city = std::string(36, 'C');
    quoted.alias = std::string(21, 'A');
    quoted.phone = std::string(15, 'P');
    // Without keys the user must still appear when all users are asked for, and the key column is
    // then 32 spaces.
    quoted.xkeys = 0;
    const std::string quotedline = "\"TOBIAS \"\"TOBY\"\" RENN\",\"" + std::string(36, 'C') + "\",\"" +
                                   std::string(21, 'A') + "\",\"" + std::string(15, 'P') +
                                   "\",\"\",42,REGULAR,ANSI,Y,N,Y,N,N,N,Y,N,Y,Y,Y,NORMAL,0,80,24,0,0,NORMAL,"
                                   "19961231,0,0,19950612,\"" +
                                   std::string(32, ' ') + "\",0,0,1024,20480,\"1\",\"1\",0\r\n";

    tempdir dir;
    dir.write("USER.BBS", invent::buildfile({sampleuser("SAMPLE USER"), storeduser{}, quoted}, 12));

    runresult r = dravik(dir, "\n");
    EXPECT_EQ(r.exitcode, 0);
    // The console shows names as stored, with single quotes and an empty name for the default
    // record; doubling the quotes belongs to the CSV alone.
    EXPECT_EQ(r.out, listing("Reporting All Users", {"SAMPLE USER", "", "TOBIAS \"TOBY\" RENN"}, 3));
    EXPECT_EQ(dir.read("USER.CSV"), header + sampleline + emptyline + quotedline);

    // Nobody here holds Q, and 0 is not among the keys 1 to 8 and A to X. Both give an empty
    // listing and a lone header, which also replaces the lines of the run before.
    for (const char* answer : {"Q\n", "0\n"}) {
        r = dravik(dir, answer);
        EXPECT_EQ(r.exitcode, 0);
        EXPECT_EQ(r.out, listing(std::string("Reporting Users with Key ") + answer[0], {}, 3));
        EXPECT_EQ(dir.read("USER.CSV"), header);
    }

    // A missing user file counts as a board without users: exit code 0, a total of 0, and a
    // USER.CSV that is still created with its header.
    fs::remove(dir.file("USER.BBS"));
    r = dravik(dir, "\n");
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_EQ(r.out, listing("Reporting All Users", {}, 0));
    EXPECT_EQ(dir.read("USER.CSV"), header);
}

TEST(Dravik, JsonLinesAndSqlBesideTheCsvWithTheSameConsole) {
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile({sampleuser("SAMPLE USER"), storeduser{}, sampleuser("SECOND")}, 12));
    // This console output is the measure for the other formats, so it must be taken from the same
    // USER.BBS before they run.
    const runresult csv = dravik(dir, "\n");
    struct Case {
        std::vector<std::string> args;
        std::string file;  // where the export goes
        std::size_t lines;
    };
    // The cases also vary the spelling of the option: a separate value, --format= and a value
    // joined to -F. Without -o the file name follows from the format.
    const Case cases[] = {
        {{"-F", "jsonl"}, "USER.JSONL", 3},
        {{"--format=sql"}, "USER.SQL", 3 + 5 + 42 + 1},  // BEGIN, DROP, CREATE, its columns and guard, ), COMMIT
        {{"-Fjsonl", "-o", "users.json"}, "users.json", 3},
    };
    for (const Case& c : cases) {
        vorntest::runoptions options;
        options.args = c.args;
        options.input = "\n";
        const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        EXPECT_EQ(r.exitcode, 0) << c.file;
        EXPECT_EQ(r.out, csv.out) << c.file;
        // A file that was not made reads as empty text, so the line count below reports it as a
        // failure.
        const std::string text = dir.read(c.file).value_or("");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(c.lines)) << c.file;
        EXPECT_EQ(text.find('\r'), std::string::npos) << c.file;  // LF alone ends their lines
    }
    EXPECT_EQ(dir.read("USER.JSONL")->substr(0, 27), "{\"number\":0,\"name\":\"SAMPLE ");
    // No user file in the dialogue: an empty board, as for the CSV.
    std::filesystem::remove(dir.file("USER.BBS"));
    vorntest::runoptions options;
    options.args = {"-F", "sql"};
    options.input = "\n";
    const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
    EXPECT_EQ(r.exitcode, 0);
    const std::string sql = dir.read("USER.SQL").value_or("");
    EXPECT_EQ(sql.substr(0, 7), "BEGIN;\n");
    // These are the last 11 characters. The end of the table definition directly before COMMIT
    // shows that no row was written, though the table is still created.
    EXPECT_EQ(sql.substr(sql.size() - 11), ");\nCOMMIT;\n");
}

// One obstacle for the export and what the run must then do. place is a plain function pointer, so
// the lambdas given to it cannot capture anything; the path is all they get.
struct ExportFailure {
    const char* what;
    void (*place)(const std::string& csvpath);  // puts something where USER.CSV goes
    int exitcode;
    std::string out;  // the console after the prompt
};

// Runs each case in a folder of its own, because place leaves a directory or a link where the next
// case needs a free name. The heading is expected before every error, since the program prints it
// before it creates the export.
void expectfailures(std::span<const ExportFailure> cases) {
    const std::string prompt = "List what key? \r\nReporting All Users\r\n";
    for (const ExportFailure& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", invent::buildfile({sampleuser("SAMPLE USER")}, 12));
        c.place(dir.file("USER.CSV"));
        runresult r = dravik(dir, "\n");
        EXPECT_EQ(r.exitcode, c.exitcode) << c.what;
        EXPECT_EQ(r.out, prompt + c.out) << c.what;
    }
}

TEST(Dravik, ExportFileFailures) {
    // The exit code is the number of the runtime error: 5 here, where a directory holds the name
    // and cannot be opened for writing.
    const ExportFailure cases[] = {
        {"directory", [](const std::string& p) { fs::create_directory(p); }, 5, "Runtime error 005 at 0003:0010.\r\n"},
    };
    expectfailures(cases);
}

TEST(Dravik, ExportFileFailuresThroughLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need privileges on Windows, and it has no full device";
#else
    // The first link leads into folders that do not exist, so creating the file fails at once.
    // /dev/full opens but refuses writes, so the user's name is already on the console and the
    // error carries a later address, 0003:0050 instead of 0003:0010.
    const ExportFailure cases[] = {
        {"path not found", [](const std::string& p) { fs::create_symlink("no/such/dir/USER.CSV", p); }, 3,
         "Runtime error 003 at 0003:0010.\r\n"},
        {"full disk", [](const std::string& p) { fs::create_symlink("/dev/full", p); }, 101,
         "\r\n          Name: SAMPLE USER\r\nRuntime error 101 at 0003:0050.\r\n"},
    };
    expectfailures(cases);
#endif
}

TEST(Dravik, UserFileIsNotOpenedWhenTheExportCannotBeCreated) {
    vorntest::meminputfiles userfiles;
    userfiles.put("USER.BBS", invent::buildfile({sampleuser("SAMPLE USER")}, 12));
    // A named object, so it lives to the end of the test and the run below finds its user file in
    // memory.
    const vorntest::userfilesfrom guard(userfiles);
    vorntest::memoutputfiles exports;
    exports.create_error = EACCES;
    vorntest::memsource keyboard("\n");
    vorntest::memsink screen;
    EXPECT_EQ(vorntest::runinprocess(vorntest::dravik, keyboard, screen, exports), 5);
    // USER.BBS was there to be opened, so a count of 0 shows that the export is created first and
    // its failure ends the run.
    EXPECT_EQ(userfiles.opens, 0);
}

// Two digits a byte keep line breaks, commas and quotes inside a text from being taken for those
// of expected.txt.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (char byte : bytes) {
        // char may be signed, and a negative value would index before the digits. As unsigned,
        // 0x81 gives 8 from the shift and 1 from the mask, so "81".
        const auto c = static_cast<unsigned char>(byte);
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// The spreadsheet and the bulletin of a board are the same files whatever system made them and
// whenever: the sample's are the files kept beside the tests, which the spreadsheet clients'
// tests read back and a reader of the bulletin can look at.
TEST(Dravik, SampleSpreadsheetAndBulletinAreTheFilesKept) {
    const auto sample = vorntest::readfile(std::string(SOURCE_DIR) + "/sample/USER.BBS");
    ASSERT_TRUE(sample);
    const struct {
        const char* format;
        const char* file;
        const char* kept;
    } cases[] = {{"xlsx", "USER.XLSX", "sample.xlsx"}, {"bulletin", "BULLETIN.TXT", "BULLETIN.TXT"}};
    for (const auto& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", *sample);
        const auto kept = vorntest::readfile(std::string(SOURCE_DIR) + "/tests/data/" + c.kept);
        ASSERT_TRUE(kept) << c.kept;
        vorntest::runoptions options;
        // The word all replaces the dialogue, and -q keeps the console empty, as checked below.
        options.args = {"-q", "-F", c.format, "all"};
        const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        EXPECT_EQ(r.exitcode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        const auto made = dir.read(c.file);
        ASSERT_TRUE(made);
        // Comparing inside EXPECT_TRUE keeps the bytes of a whole workbook out of a failure
        // message, which gives the two sizes instead.
        EXPECT_TRUE(*made == *kept) << c.file << " differs from tests/data/" << c.kept << " (" << made->size()
                                    << " bytes against " << kept->size() << ")";
        // Nothing is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
}

// A caller's text acts on no terminal that shows the bulletin: every byte 0-31 and 127 of the
// names and cities is a "?", the lines are CR LF, no wider than 80 columns, and the only escape
// sequences, with --ansi, are the bulletin's own: its colours and the clearing of the screen.
TEST(Dravik, BulletinHoldsNoControlOfACaller) {
    tempdir dir;
    std::vector<storeduser> users;
    // Gives 32 users whose names hold eight consecutive byte values each: the second user has 8 to
    // 15, the last 248 to 255.
    for (int b = 0; b < 256; b += 8) {
        storeduser u = sampleuser("");
        // The sum is 0 only for the first character of the first user, where an escape takes its
        // place.
        for (int i = 0; i < 8; ++i) u.name += static_cast<char>(b + i == 0 ? 0x1B : b + i);
        // Sequences a terminal would obey, clearing the screen and setting the window title,
        // followed by a run of DEL bytes.
        u.city = "\x1b[2J\x1b]0;TITLE\x07\x9b" + std::string(30, '\x7f');
        u.times = static_cast<std::uint16_t>(60000 - b);
        users.push_back(u);
    }
    dir.write("USER.BBS", invent::buildfile(users, 12));
    for (const bool ansi : {false, true}) {
        vorntest::runoptions options;
        options.args = {"-q", "-F", "bulletin", "--lines=200", "all"};
        if (ansi) options.args.insert(options.args.begin(), "--ansi");
        ASSERT_EQ(vorntest::runbuilt(DRAVIK_PATH, dir, options).exitcode, 0);
        std::string text = dir.read("BULLETIN.TXT").value_or("");
        // The bulletin's own colours, and then not one control byte but the line ends.
        for (const char* colour : {"\x1b[2J\x1b[H", "\x1b[1;33m", "\x1b[1;36m", "\x1b[1;37m", "\x1b[32m", "\x1b[0m"}) {
            if (!ansi) {
                EXPECT_EQ(text.find(colour), std::string::npos);
            }
            // Only exact matches go. The bulletin's clearing includes the cursor move, so a bare
            // clear-screen from a city would stay in the text and fail the byte check below.
            for (std::size_t at; (at = text.find(colour)) != std::string::npos;) text.erase(at, std::strlen(colour));
        }
        // Without this, an empty or missing bulletin would pass the loop below without a single
        // check.
        ASSERT_GT(text.size(), 1000u);
        std::size_t line = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '\r') {
                // When CR is the last byte, i + 1 equals the size, where std::string yields a null
                // character, so the check fails without reading outside the text.
                EXPECT_EQ(text[i + 1], '\n') << i;
                EXPECT_LE(line, 80u) << i;
                line = 0;
                // Steps over the LF of a pair, so an LF without its CR still reaches the control
                // check and fails there.
                ++i;
                continue;
            }
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << int{c} << " at " << i << (ansi ? " with --ansi" : "");
            ++line;
        }
    }
    // --ansi colours the bulletin, and no other format.
    vorntest::runoptions options;
    // No -F means the CSV, so --ansi is refused with a message.
    options.args = {"--ansi", "-q", "all"};
    const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
    EXPECT_EQ(r.exitcode, 64);
    EXPECT_NE(r.err.find("--ansi colours -F bulletin"), std::string::npos) << r.err;
}

#ifndef _WIN32
// The workbook goes straight into the export: nothing is made among the temporary files, even
// while the run waits for the reader of its pipe, and a temporary folder that is not there stops
// nothing, in the dialogue or with -o.
TEST(Dravik, SpreadsheetIsWrittenStraightIntoTheExport) {
    if (vorntest::programswrapped()) GTEST_SKIP() << "valgrind keeps files of its own among the temporary files";
    tempdir dir;
    dir.write("USER.BBS", invent::inventedfile(3000));  // a sheet larger than a pipe holds
    fs::create_directory(dir.file("tmp"));
    {
        vorntest::liveoptions options;
        options.args = {"-q", "-F", "xlsx", "-o", "-", "all"};
        options.environment = {{"TMPDIR", dir.file("tmp")}};
        vorntest::liveprogram dravik(DRAVIK_PATH, dir.path(), options);
        ASSERT_TRUE(dravik.waitfor("PK", std::chrono::seconds(60)));  // it waits for its reader now
        // Looked at while the program still runs, because a temporary file removed at its end
        // would escape the second look below.
        EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
        const runresult r = dravik.finish(std::chrono::seconds(120));
        EXPECT_EQ(r.exitcode, 0) << r.err;
        EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
    }
    // One run takes all from its arguments, the other is the dialogue, which needs the line end
    // given as input.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-F", "xlsx", "-o", "users.xlsx", "all"}, std::vector<std::string>{"-F", "xlsx"}}) {
        vorntest::runoptions options;
        options.args = args;
        options.input = "\n";
        options.environment = {{"TMPDIR", dir.file("no such folder")}};
        const runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        EXPECT_EQ(r.exitcode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Five arguments mean the run with -o, two the dialogue, whose file name comes from the
        // format.
        const auto made = dir.read(args.size() > 2 ? "users.xlsx" : "USER.XLSX");
        ASSERT_TRUE(made);
        EXPECT_GT(made->size(), 100000u);
        // The signature that opens a ZIP archive, the container of an xlsx workbook.
        EXPECT_TRUE(made->starts_with("PK\x03\x04"));
    }
}
#endif

TEST(Dravik, StandardCsvReaderReadsEveryRowBack) {
#ifdef _WIN32
    GTEST_SKIP() << "the reader is this machine's python3, which the Windows tests under Wine cannot start";
#endif
    std::vector<storeduser> users;
    // Starts from the example user, so the columns not under test keep ordinary values.
    auto add = [&](std::string name, std::string city, std::string alias, std::string phone, std::string msg,
                   std::string files, std::string keys) {
        storeduser u = sampleuser(name);
        u.city = std::move(city);
        u.alias = std::move(alias);
        u.phone = std::move(phone);
        u.msg = std::move(msg);
        u.files = std::move(files);
        u.xkeys = invent::keyset(keys);
        users.push_back(u);
    };
    add("PLAIN NAME", "TOWN, ST", "", "", "", "", "");
    // The message text is quote, comma, quote, which looks just like the border between two
    // columns unless its quotes are doubled.
    add("\"QUOTED\" \"\"TWICE\"\"", "A,B,C", "\"", ",", "\",\"", "\"\"", "ABC");
    add(std::string(36, '"'), std::string(36, ','), std::string(21, 'a'), std::string(15, '9'), std::string(10, '"'),
        std::string(10, ','), "12345678ABCDEFGHIJKLMNOPQRSTUVWX");
    // Bytes above 0x7F and control characters must come back unchanged: the expected values are
    // the stored bytes, not a conversion of them.
    add("J\x81RGEN \x94\x82\xE1\xFF", "H\x94LLE\xA0", "\x01\x7F", "\t", "\x80", "\xFE", "X");
    // Line breaks inside quotes belong to the text, so a reader that splits at every CR LF would
    // see too many rows here.
    add("LINE\nBREAK", "CARRIAGE\rRETURN", "CR\r\nLF", " ", " ", " ", "1");
    add("", "", "", "", "", "", "");

    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 12));
    ASSERT_EQ(dravik(dir, "\n").exitcode, 0);

    std::string expected;
    for (const storeduser& u : users) {
        // Rebuilds the key column from the bits: bit i puts letter i at place i, and a missing key
        // leaves a space. For ABC, bits 8 to 10 give eight spaces, ABC and 21 spaces.
        const std::string keys = [&] {
            std::string k(32, ' ');
            const std::string letters = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";
            for (std::size_t i = 0; i < 32; ++i)
                if (u.xkeys & (1u << i)) k[i] = letters[i];
            return k;
        }();
        // Eight values a user, the fifth left empty like the fifth column of the expected lines at
        // the top.
        expected += hex(u.name) + "," + hex(u.city) + "," + hex(u.alias) + "," + hex(u.phone) + ",," + hex(keys) + "," +
                    hex(u.msg) + "," + hex(u.files) + "\n";
    }
    dir.write("expected.txt", expected);
    // The script's exit code carries the verdict, and its output is shown when it is not 0.
    runresult check = vorntest::runcommand(
        {"python3", std::string(SOURCE_DIR) + "/tests/csvclient.py", dir.file("USER.CSV"), dir.file("expected.txt")});
    EXPECT_EQ(check.exitcode, 0) << check.out;
}

}  // namespace
