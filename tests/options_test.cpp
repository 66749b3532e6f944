// The command line, end to end: help and version, usage errors, the operand in place of the
// dialogue, the user file and the export named on the command line, the export on standard
// output, and the diagnostics on standard error. Without arguments the programs write what
// they always wrote (the other end-to-end tests hold them to it).
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "invent/invent.h"
#include "platform/stdstreams.h"
#include "support/programs.h"

namespace {

namespace fs = std::filesystem;
using vorntest::program;
using vorntest::runoptions;
using vorntest::runresult;
using vorntest::tempdir;

std::string sample() {
    std::vector<invent::storeduser> users;
    for (std::uint32_t n = 0; n < 300; ++n) users.push_back(invent::inventuser(n));
    users[7] = invent::exampleuser();
    return invent::buildfile(users, 12);
}

runresult run(const std::string& program, const tempdir& dir, std::vector<std::string> args, std::string input = "") {
    runoptions options;
    options.args = std::move(args);
    options.input = std::move(input);
    return vorntest::runbuilt(program, dir, options);
}

std::string nameof(const std::string& path) { return std::string(vorntest::programat(path).name); }

// The line end of help texts and diagnostics: the system's own.
const std::string nl(vorn::systemnewline());

TEST(Options, HelpAndVersionTouchNothing) {
    for (const program& which : vorntest::programs()) {
        const std::string name(which.name);
        tempdir dir;
        dir.write("USER.BBS", sample());
        dir.write("USER.CSV", "old export\r\n");
        for (const char* help : {"-h", "--help", "--he"}) {
            const runresult r = run(which.path, dir, {help});
            EXPECT_EQ(r.exitcode, 0) << name << " " << help;
            EXPECT_EQ(r.out.substr(0, 7 + name.size()), "Usage: " + name) << name;
            EXPECT_NE(r.out.find("--file=PATH"), std::string::npos);
            EXPECT_EQ(r.err, "");
            // Only dravik's help speaks of an export: the others have none.
            EXPECT_EQ(r.out.find("export") != std::string::npos, name == "dravik") << name;
            // Every exit status it can end with, and no line wider than a terminal.
            for (const char* status : {" 0 ", " 64 ", " 141 ", " 255 "})
                EXPECT_NE(r.out.find(status), std::string::npos) << name << status;
            for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
                const std::string line = r.out.substr(at, end - at);
                EXPECT_LE(line.size() - (line.ends_with('\r') ? 1 : 0), 80u) << line;
            }
        }
        for (const char* version : {"-V", "--version"}) {
            const runresult r = run(which.path, dir, {version});
            EXPECT_EQ(r.exitcode, 0);
            EXPECT_EQ(r.out, name + " (vorn) " VORN_VERSION + nl +
                                 "License MIT <https://opensource.org/licenses/MIT>: free to use, change and share; no "
                                 "warranty." +
                                 nl);
        }
        EXPECT_EQ(dir.read("USER.CSV"), "old export\r\n");
    }
}

TEST(Options, UsageErrorsReadAndWriteNothing) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {PELLOM_PATH, {"--bogus"}, "unrecognized option '--bogus'"},
        {DRAVIK_PATH, {"-x"}, "invalid option -- 'x'"},
        {SARNET_PATH, {"-f"}, "option requires an argument -- 'f'"},
        {DRAVIK_PATH, {"--output"}, "option '--output' requires an argument"},
        {PELLOM_PATH, {"--help=yes"}, "option '--help' doesn't allow an argument"},
        {PELLOM_PATH, {"-o", "x.csv"}, "invalid option -- 'o'"},  // only dravik writes an export
        {PELLOM_PATH, {"A", "B"}, "extra operand 'B'"},
        {DRAVIK_PATH, {"9"}, "'9' is not a key: give one of 1-8 and A-X, or all"},
        {DRAVIK_PATH, {"0"}, "'0' is not a key: give one of 1-8 and A-X, or all"},
        {PELLOM_PATH, {"AB"}, "'AB' is not a key: give one of 1-8 and A-X, or all"},
        {PELLOM_PATH, {"y"}, "'y' is not a key: give one of 1-8 and A-X, or all"},
        {SARNET_PATH, {"12x"}, "'12x' is not a number"},
        {SARNET_PATH, {"2147483648"}, "'2147483648' is not a number"},
        {SARNET_PATH, {""}, "'' is not a number"},
        {SARNET_PATH, {"  "}, "'  ' is not a number"},
        {SARNET_PATH, {"\x1b[2J"}, "'?[2J' is not a number"},  // no escape reaches the terminal
    };
    for (const Case& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", sample());
        dir.write("USER.CSV", "old export\r\n");
        const runresult r = run(c.program, dir, c.args, "A\n1\n");
        const std::string name = nameof(c.program);
        EXPECT_EQ(r.exitcode, 64) << c.problem;
        EXPECT_EQ(r.out, "") << c.problem;
        EXPECT_EQ(r.err, name + ": " + c.problem + nl + "Try '" + name + " --help' for more information." + nl);
        EXPECT_EQ(dir.read("USER.CSV"), "old export\r\n") << c.problem;
    }
}

// The dialogue's output for an answer, with the prompt text left out.
std::string withoutprompt(std::string out, const std::string& prompt) {
    const std::size_t at = out.find(prompt);
    if (at != std::string::npos) out.erase(at, prompt.size());
    return out;
}

TEST(Options, OperandGivesTheDialoguesReportWithoutThePrompt) {
    struct Case {
        const char* program;
        std::vector<std::string> operand;  // a negative number follows "--", as any operand may
        std::string typed;
    };
    const Case cases[] = {
        {PELLOM_PATH, {"A"}, "A\n"},
        {PELLOM_PATH, {"a"}, "A\n"},
        {PELLOM_PATH, {"x"}, "X\n"},
        {PELLOM_PATH, {"1"}, "1\n"},
        {PELLOM_PATH, {"all"}, "\n"},
        {PELLOM_PATH, {"ALL"}, "\n"},
        {DRAVIK_PATH, {"b"}, "B\n"},
        {DRAVIK_PATH, {"All"}, "\n"},
        {SARNET_PATH, {"7"}, "7\n"},
        {SARNET_PATH, {"--", "-1"}, "-1\n"},  // past the last user: standard error says how many there are
        {SARNET_PATH, {"$C"}, "12\n"},
        {SARNET_PATH, {"65543"}, "7\n"},
        {SARNET_PATH, {"+299"}, "299\n"},
        // Only 32 characters make a typed number, and so an operand: this one is user 0.
        {SARNET_PATH, {std::string(40, '0') + "3"}, std::string(40, '0') + "3\n"},
        {SARNET_PATH, {" 12 and more"}, "12 and more\n"},
    };
    const std::string keyprompt = "List what key? ";
    const std::string numberprompt = "Enter User Number to Read? ";
    for (const Case& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", sample());
        const runresult typed = run(c.program, dir, {}, c.typed);
        const auto typedcsv = dir.read("USER.CSV");
        fs::remove(dir.file("USER.CSV"));
        // Standard input is not read: here it holds an answer that would select otherwise.
        const runresult given = run(c.program, dir, c.operand, "Q\n3\n");
        EXPECT_EQ(given.exitcode, typed.exitcode) << c.typed;
        EXPECT_EQ(given.out, withoutprompt(withoutprompt(typed.out, keyprompt), numberprompt)) << c.typed;
        EXPECT_EQ(dir.read("USER.CSV"), typedcsv) << c.typed;
        EXPECT_EQ(given.err, given.exitcode == 0 ? "" : "sarnet: USER.BBS: holds 300 users, 0 to 299" + nl);
    }
}

TEST(Options, UserFileAndExportNamedOnTheCommandLine) {
    tempdir board;
    board.write("BOARD.BBS", sample());
    tempdir here;
    here.write("USER.BBS", sample());
    const runresult inplace = run(DRAVIK_PATH, here, {"A"});
    const std::string expected = *here.read("USER.CSV");

    // --file reads that file, -o writes there.
    const runresult named = run(DRAVIK_PATH, board, {"--file=" + board.file("BOARD.BBS"), "-o", "export.csv", "A"});
    EXPECT_EQ(named.exitcode, 0);
    EXPECT_EQ(named.out, inplace.out);
    EXPECT_EQ(board.read("export.csv"), expected);
    EXPECT_FALSE(fs::exists(board.file("USER.CSV")));

    // -o - puts the export on standard output and the console on standard error.
    const runresult piped = run(DRAVIK_PATH, board, {"-f", "BOARD.BBS", "-o", "-", "A"});
    EXPECT_EQ(piped.exitcode, 0);
    EXPECT_EQ(piped.out, expected);
    EXPECT_EQ(piped.err, inplace.out);

    // The other programs read the named file as they read USER.BBS.
    EXPECT_EQ(run(SARNET_PATH, board, {"-fBOARD.BBS", "7"}).out, run(SARNET_PATH, here, {"7"}).out);
    EXPECT_EQ(run(SARNET_PATH, board, {"-f", "BOARD.BBS", "7"}).out, run(SARNET_PATH, here, {"7"}).out);
    EXPECT_EQ(run(PELLOM_PATH, board, {"--file", "BOARD.BBS", "A"}).out, run(PELLOM_PATH, here, {"A"}).out);
}

TEST(Options, NamedUserFileThatCannotBeOpenedIsAnError) {
    struct Case {
        const program& which;
        std::string out;  // the console
    };
    const std::string message = "Runtime error 002 at 0005:0010.\r\n";
    const Case cases[] = {
        {vorntest::sarnet, "\r\n\r\n\r\n" + message},
        {vorntest::pellom, "\r\nReporting All Users\r\n\r\n" + message},
        {vorntest::dravik, message},  // before the export is touched
    };
    for (const Case& c : cases) {
        tempdir dir;
        dir.write("USER.BBS", sample());
        dir.write("USER.CSV", "old export\r\n");
        const runresult r = run(c.which.path, dir, {"-f", "MISSING.BBS", std::string(c.which.operand)});
        EXPECT_EQ(r.exitcode, 2) << c.which.name;
        EXPECT_EQ(r.out, c.out) << c.which.name;
        EXPECT_EQ(r.err, std::string(c.which.name) + ": MISSING.BBS: " + vorntest::reason(vorntest::filenotfound) + nl);
        EXPECT_EQ(dir.read("USER.CSV"), "old export\r\n");
    }
}

TEST(Options, Utf8IsWhatIconvMakesOfTheStoredBytes) {
#ifdef _WIN32
    GTEST_SKIP() << "iconv is a program of this machine, which the Windows tests under Wine cannot start";
#endif
    std::vector<invent::storeduser> users = {invent::exampleuser()};
    std::string every;  // every byte a text can hold
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    for (std::size_t at = 0; at < every.size(); at += 36) {
        invent::storeduser u = invent::exampleuser(every.substr(at, 36));
        u.city = every.substr(every.size() - 36 - at % 100, 36);
        users.push_back(u);
    }
    tempdir dir;
    dir.write("USER.BBS", invent::buildfile(users, 12));
    const runresult plain = run(DRAVIK_PATH, dir, {"all"});
    dir.write("plain.csv", *dir.read("USER.CSV"));
    dir.write("plain.txt", plain.out);
    const runresult utf8 = run(DRAVIK_PATH, dir, {"--utf8", "all"});
    ASSERT_EQ(utf8.exitcode, 0);
    for (const auto& [stored, converted] :
         {std::pair{"plain.csv", *dir.read("USER.CSV")}, std::pair{"plain.txt", utf8.out}}) {
        const runresult iconv = vorntest::runcommand({"iconv", "-f", "CP437", "-t", "UTF-8", dir.file(stored)});
        ASSERT_EQ(iconv.exitcode, 0) << iconv.out;
        EXPECT_EQ(converted, iconv.out) << stored;
    }
}

TEST(Options, DiagnosticsBesideAnUnchangedConsole) {
    // USER.BBS missing in the no-argument mode: console and exit code as ever, a line on stderr.
    for (const program& which : vorntest::programs()) {
        tempdir dir;
        const runresult r = run(which.path, dir, {}, std::string(which.answer));
        EXPECT_EQ(r.exitcode, &which == &vorntest::sarnet ? 1 : 0);
        EXPECT_EQ(r.err, std::string(which.name) + ": USER.BBS: " + vorntest::reason(vorntest::filenotfound) + nl);
    }
    // A name given is shown, never obeyed, whatever control it holds: C0, DEL, C1 raw or as UTF-8.
    {
        tempdir dir;
        const runresult r = run(DRAVIK_PATH, dir,
                                {"-f",
                                 "X\x1b[2J\x7f\x9b"
                                 "1m\xc2\x9b"
                                 "31mRED",
                                 "all"});
        EXPECT_NE(r.exitcode, 0);  // no such file; Windows takes no control character in a name at all
        EXPECT_EQ(r.err.substr(0, 26), "dravik: X?[2J??1m?31mRED: ");
    }
    // A run-time error stop says what failed, in words.
    {
        tempdir dir;
        dir.write("USER.BBS", sample());
        fs::create_directory(dir.file("USER.CSV"));
        const runresult r = run(DRAVIK_PATH, dir, {}, "\n");
        EXPECT_EQ(r.exitcode, 5);
        EXPECT_EQ(r.err, "dravik: USER.CSV: " + vorntest::reason(vorntest::isadirectory) + nl);
    }
    {
        tempdir dir;
        dir.write("USER.BBS", sample());
        const runresult r = run(SARNET_PATH, dir, {}, "12abc\n");
        EXPECT_EQ(r.exitcode, 106);
        EXPECT_EQ(r.err, "sarnet: standard input: not a number" + nl);
    }
    // More records than user numbers reach.
    {
        tempdir dir;
        std::vector<invent::storeduser> users(65539);
        dir.write("USER.BBS", invent::buildfile(users, 12));
        const runresult r = run(PELLOM_PATH, dir, {"all"});
        EXPECT_EQ(r.exitcode, 0);
        EXPECT_EQ(r.err, "pellom: USER.BBS: 3 records were not read: user numbers end at 65535" + nl);
    }
}

}  // namespace
