// The command line as the programs read it: the ways an option and its value may be written,
// operands anywhere, "--", what each program takes and what it says of a line it does not.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/dravik.h"
#include "dravik/formats/sql.h"
#include "pellom/pellom.h"
#include "sarnet/sarnet.h"

namespace vorn {
namespace {

// What one reading of a command line leaves behind, kept together so that a test can check the
// verdict first and then the settings or the message. Each program has a run type of its own,
// hence the template.
template <typename Run>
struct Read {
    bool ok;
    Run run;
    std::string problem;
};

// Runs a program's definition over the words and returns the outcome by value. The vector is a
// copy that ends with the call, but the tests pass string literals, so a pointer to a word that
// the run may keep stays good afterwards.
template <typename Run>
Read<Run> readwords(const programdef<Run>& def, std::vector<const char*> words) {
    // The empty braces give ok, run and problem a defined start, so a field the reader leaves
    // alone does not hold garbage when a test compares it.
    Read<Run> r{};
    usageproblem problem;
    r.ok = readprogramline(def, words, r.run, problem);
    // Copied into a string of its own, because the usageproblem is a local and a view into it
    // could not be used after the return.
    r.problem = std::string(problem.view());
    return r;
}

// Keeps an option that was not given apart from one given an empty value: null becomes "(none)",
// while "--file=" yields "". It also keeps null away from std::string, which must not be built
// from it.
std::string text(const char* value) { return value ? value : "(none)"; }

// What a program says of a command line it does not take; nothing when it takes it.
std::optional<std::string> refusal(std::string_view program, const std::vector<const char*>& words) {
    // Generic because the three programs give three different Read types. Success is told by ok
    // alone, so a refusal with an empty message would still come back as a value and not as
    // nothing.
    const auto said = [](const auto& read) { return read.ok ? std::nullopt : std::optional(read.problem); };
    if (program == "pellom") return said(readwords(pellomprogram, words));
    if (program == "sarnet") return said(readwords(sarnetprogram, words));
    // Any name other than the two above is read as dravik, so a misspelt program in a table row is
    // tested against dravik's options without a warning.
    return said(readwords(dravikprogram, words));
}

// Reads each row with dravik's definition and compares all six settings, not just the one the row
// is about, so an option that spills into another setting fails too. In "-Vo x.csv", V takes no
// value and sets version, and o then takes the next word as the output.
TEST(CommandLine, OptionsAndValuesWrittenEveryWay) {
    struct Case {
        std::vector<const char*> words;
        std::string file, output, operand;
        bool utf8, help, version;
    };
    // Settings a row does not touch are written as "(none)" or false. The row with "--fi" works
    // because that start fits one option only; the shorter "--f" is refused as ambiguous in
    // WhatItDoesNotTake.
    const Case cases[] = {
        {{}, "(none)", "(none)", "(none)", false, false, false},
        {{"-fA.BBS"}, "A.BBS", "(none)", "(none)", false, false, false},
        {{"-f", "A.BBS"}, "A.BBS", "(none)", "(none)", false, false, false},
        {{"--file=A.BBS"}, "A.BBS", "(none)", "(none)", false, false, false},
        {{"--file", "A.BBS"}, "A.BBS", "(none)", "(none)", false, false, false},
        {{"--fi=A.BBS"}, "A.BBS", "(none)", "(none)", false, false, false},  // a start of the name
        {{"--file="}, "", "(none)", "(none)", false, false, false},          // an empty value
        {{"-hV"}, "(none)", "(none)", "(none)", false, true, true},          // short options together
        {{"-Vo", "x.csv"}, "(none)", "x.csv", "(none)", false, false, true},
        {{"A", "--utf8"}, "(none)", "(none)", "A", true, false, false},  // operand first
        {{"--", "-1"}, "(none)", "(none)", "-1", false, false, false},   // "--" ends the options
        {{"-"}, "(none)", "(none)", "-", false, false, false},           // "-" alone is an operand
        {{"-o", "-", "all"}, "(none)", "-", "all", false, false, false},
        {{"-f", "a", "-f", "b"}, "b", "(none)", "(none)", false, false, false},  // the last one counts
        {{"-f", "--help"}, "--help", "(none)", "(none)", false, false, false},   // a value may look like an option
    };
    for (const Case& c : cases) {
        const auto r = readwords(dravikprogram, c.words);
        // Stops the whole test at the first refused row, since the settings of a refused line are
        // not worth comparing.
        ASSERT_TRUE(r.ok) << r.problem;
        EXPECT_EQ(text(r.run.userfile), c.file);
        EXPECT_EQ(text(r.run.output), c.output);
        EXPECT_EQ(text(r.run.operand), c.operand);
        EXPECT_EQ(r.run.utf8, c.utf8);
        EXPECT_EQ(r.run.help, c.help);
        EXPECT_EQ(r.run.version, c.version);
    }
}

TEST(CommandLine, EachProgramsOwnOptions) {
    auto d = readwords(dravikprogram, {"-Fsql", "--table", "board_users", "-q", "all"});
    // Must come before the format is followed as a pointer on the next line; the same guard stands
    // before the later uses of d.
    ASSERT_TRUE(d.ok) << d.problem;
    EXPECT_EQ(d.run.format->name, "sql");
    EXPECT_EQ(text(d.run.table), "board_users");
    EXPECT_TRUE(d.run.quiet);
    // Naming the operand "all" does not set answered by itself; compare sarnet below, where --name
    // does.
    EXPECT_FALSE(d.run.answered);
    // Assigns a whole new reading, so nothing of the sql line above carries over into this one.
    d = readwords(dravikprogram, {"--format=jsonl"});
    ASSERT_TRUE(d.ok) << d.problem;
    EXPECT_EQ(d.run.format->name, "jsonl");
    d = readwords(dravikprogram, {"--dates=iso", "--format", "csv"});
    ASSERT_TRUE(d.ok) << d.problem;
    EXPECT_TRUE(d.run.isodates);
    // The format is read within the same expression, while the temporary reading still exists.
    EXPECT_EQ(readwords(dravikprogram, {}).run.format->name, "csv");  // the default
    const auto p = readwords(pellomprogram, {"-nq", "X"});
    ASSERT_TRUE(p.ok) << p.problem;
    EXPECT_TRUE(p.run.numbers && p.run.quiet);
    const auto s = readwords(sarnetprogram, {"--name", "ANNA ROOK"});
    ASSERT_TRUE(s.ok) << s.problem;
    EXPECT_EQ(text(s.run.name), "ANNA ROOK");
    EXPECT_TRUE(s.run.answered);  // a run that names its user asks nothing
    // These two lines bracket the longest plain name: "_" and 62 letters make 63 characters and
    // pass, 64 letters do not. The first also shows that a leading underscore is allowed.
    EXPECT_TRUE(plainidentifier("_" + std::string(62, 'x')));
    EXPECT_FALSE(plainidentifier(std::string(64, 'x')));
}

// Each row must be refused with exactly the given message, so rewording a message in a program
// means changing it here as well.
TEST(CommandLine, WhatItDoesNotTake) {
    struct Case {
        std::vector<const char*> words;
        const char* program;
        std::string problem;
    };
    // Numeric limits are tried one step outside each end where both ends matter: 9 and 201 for
    // lines from 10 to 200, -1 and 3601 for seconds from 0 to 3600, 0 and 65537 for users from 1
    // to 65536. An escape byte in a word is expected back as "?", so "x\x1b[2J" is reported as
    // 'x?[2J'.
    const Case cases[] = {
        {{"--nope"}, "dravik", "unrecognized option '--nope'"},
        {{"-x"}, "dravik", "invalid option -- 'x'"},
        {{"-hx"}, "dravik", "invalid option -- 'x'"},
        {{"-f"}, "dravik", "option requires an argument -- 'f'"},
        {{"--output"}, "dravik", "option '--output' requires an argument"},
        {{"--utf8=yes"}, "dravik", "option '--utf8' doesn't allow an argument"},
        {{"--f=x"}, "dravik", "option '--f' is ambiguous"},
        {{"-o", "x"}, "pellom", "invalid option -- 'o'"},  // only dravik writes an export
        {{"--output=x"}, "sarnet", "unrecognized option '--output'"},
        {{"-n"}, "dravik", "invalid option -- 'n'"},  // only pellom numbers its lines
        {{"--name=A"}, "pellom", "unrecognized option '--name'"},
        {{"A", "B"}, "dravik", "extra operand 'B'"},
        {{"--\x1b[2J"}, "dravik", "unrecognized option '--?[2J'"},  // shown, never obeyed
        {{"-F", "xml"}, "dravik", "'xml' is not a format: give csv, jsonl, sql, xlsx, html or bulletin"},
        {{"--format=CSV"}, "dravik", "'CSV' is not a format: give csv, jsonl, sql, xlsx, html or bulletin"},
        {{"-F", "x\x1b[2J"}, "dravik", "'x?[2J' is not a format: give csv, jsonl, sql, xlsx, html or bulletin"},
        {{"-Fsql", "--table=1st"},
         "dravik",
         "'1st' is not a plain name: give a letter or _, then letters, digits and _"},
        {{"-Fsql", "--table=a b"},
         "dravik",
         "'a b' is not a plain name: give a letter or _, then letters, digits and _"},
        {{"--table=users"}, "dravik", "--table names the table of -F sql"},
        {{"--table=users", "--help"}, "dravik", "--table names the table of -F sql"},  // before the help
        {{"--dates=us"}, "dravik", "'us' is not a form of the dates: give iso"},
        {{"-Fjsonl", "--dates=iso"},
         "dravik",
         "--dates is for -F csv: -F jsonl, -F sql, -F xlsx, -F html and -F bulletin write dates of their own"},
        {{"--ansi", "-Fhtml"}, "dravik", "--ansi colours -F bulletin"},
        {{"-Fbulletin", "--list=top"}, "dravik", "'top' is not a list: give callers, uploaders, downloaders or newest"},
        {{"-Fbulletin", "--lines=9"}, "dravik", "'9' is not a number of lines: give 10 to 200"},
        {{"-Fbulletin", "--lines=201"}, "dravik", "'201' is not a number of lines: give 10 to 200"},
        {{"-Fbulletin", "--lines=2x"}, "dravik", "'2x' is not a number of lines: give 10 to 200"},
        {{"--list=newest"}, "dravik", "--list, --lines and --title are for -F bulletin"},
        {{"-Fhtml", "--title=Board"}, "dravik", "--list, --lines and --title are for -F bulletin"},
        {{"--wait=-1"}, "dravik", "'-1' is not a time: give seconds, 0 to 3600"},
        {{"--wait=3601"}, "dravik", "'3601' is not a time: give seconds, 0 to 3600"},
        {{"--least=0"}, "dravik", "'0' is not a number of users: give 1 to 65536, or a share, 1% to 100%"},
        {{"--least=65537", "all"},
         "dravik",
         "'65537' is not a number of users: give 1 to 65536, or a share, 1% to 100%"},
        {{"--least=0%", "all"}, "dravik", "'0%' is not a share: give 1% to 100%"},
        {{"--least=50%%", "all"}, "dravik", "'50%%' is not a share: give 1% to 100%"},
        {{"-Fhtml", "--least=50%", "all"},
         "dravik",
         "--least=P% counts the users of the last export of -F csv, -F jsonl and -F sql"},
    };
    for (const Case& c : cases) {
        const auto refused = refusal(c.program, c.words);
        // Empty means the program took the line. This has to be settled before the next line
        // dereferences the result, and the expected message is printed to show which row it was.
        ASSERT_TRUE(refused) << c.problem;
        EXPECT_EQ(*refused, c.problem);
    }
}

}  // namespace
}  // namespace vorn
