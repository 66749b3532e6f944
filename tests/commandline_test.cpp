// The command line as the parser reads it: the ways an option and its value may be written,
// operands anywhere, "--", and what it says of a command line it does not take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commandline.h"

namespace vorn {
namespace {

struct Read {
    bool ok;
    commandline line;
    std::string problem;
};

Read readwords(std::vector<const char*> words, tool which = tool::dravik) {
    Read r{};
    usageproblem problem;
    r.ok = readcommandline(words, which, r.line, problem);
    r.problem = std::string(problem.view());
    return r;
}

std::string text(const char* value) { return value ? value : "(none)"; }

TEST(CommandLine, OptionsAndValuesWrittenEveryWay) {
    struct Case {
        std::vector<const char*> words;
        std::string file, output, operand;
        bool utf8, help, version;
    };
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
        const Read r = readwords(c.words);
        ASSERT_TRUE(r.ok) << r.problem;
        EXPECT_EQ(text(r.line.file), c.file);
        EXPECT_EQ(text(r.line.output), c.output);
        EXPECT_EQ(text(r.line.operand), c.operand);
        EXPECT_EQ(r.line.utf8, c.utf8);
        EXPECT_EQ(r.line.help, c.help);
        EXPECT_EQ(r.line.version, c.version);
    }
}

TEST(CommandLine, TheExportsAndTheNewerOptions) {
    Read r = readwords({"-Fsql", "--table", "board_users", "-q", "all"});
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.line.format, exportformat::sql);
    EXPECT_EQ(text(r.line.table), "board_users");
    EXPECT_TRUE(r.line.quiet);
    r = readwords({"--format=jsonl"});
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.line.format, exportformat::jsonl);
    r = readwords({"--dates=iso", "--format", "csv"});
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_TRUE(r.line.isodates);
    r = readwords({"-nq", "X"}, tool::pellom);
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_TRUE(r.line.numbers && r.line.quiet);
    r = readwords({"--name", "ANNA ROOK"}, tool::sarnet);
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(text(r.line.name), "ANNA ROOK");
    EXPECT_TRUE(plainidentifier("_" + std::string(62, 'x')));
    EXPECT_FALSE(plainidentifier(std::string(64, 'x')));
}

TEST(CommandLine, WhatItDoesNotTake) {
    struct Case {
        std::vector<const char*> words;
        tool which;
        std::string problem;
    };
    const Case cases[] = {
        {{"--nope"}, tool::dravik, "unrecognized option '--nope'"},
        {{"-x"}, tool::dravik, "invalid option -- 'x'"},
        {{"-hx"}, tool::dravik, "invalid option -- 'x'"},
        {{"-f"}, tool::dravik, "option requires an argument -- 'f'"},
        {{"--output"}, tool::dravik, "option '--output' requires an argument"},
        {{"--utf8=yes"}, tool::dravik, "option '--utf8' doesn't allow an argument"},
        {{"-o", "x"}, tool::pellom, "invalid option -- 'o'"},  // only dravik writes an export
        {{"--output=x"}, tool::sarnet, "unrecognized option '--output'"},
        {{"-n"}, tool::dravik, "invalid option -- 'n'"},  // only pellom numbers its lines
        {{"--name=A"}, tool::pellom, "unrecognized option '--name'"},
        {{"A", "B"}, tool::dravik, "extra operand 'B'"},
        {{"--\x1b[2J"}, tool::dravik, "unrecognized option '--?[2J'"},  // shown, never obeyed
        {{"-F", "xml"}, tool::dravik, "'xml' is not a format: give csv, jsonl or sql"},
        {{"--format=CSV"}, tool::dravik, "'CSV' is not a format: give csv, jsonl or sql"},
        {{"-Fsql", "--table=1st"},
         tool::dravik,
         "'1st' is not a plain name: give a letter or _, then letters, digits and _"},
        {{"-Fsql", "--table=a b"},
         tool::dravik,
         "'a b' is not a plain name: give a letter or _, then letters, digits and _"},
        {{"--table=users"}, tool::dravik, "--table names the table of -F sql"},
        {{"--dates=us"}, tool::dravik, "'us' is not a form of the dates: give iso"},
        {{"-Fjsonl", "--dates=iso"},
         tool::dravik,
         "--dates is for the CSV export: -F jsonl and -F sql write dates as YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        const Read r = readwords(c.words, c.which);
        EXPECT_FALSE(r.ok) << c.problem;
        EXPECT_EQ(r.problem, c.problem);
    }
}

}  // namespace
}  // namespace vorn
