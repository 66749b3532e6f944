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

Read readwords(std::vector<const char*> words, bool takesoutput = true) {
    Read r{};
    usageproblem problem;
    r.ok = readcommandline(words, takesoutput, r.line, problem);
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

TEST(CommandLine, WhatItDoesNotTake) {
    struct Case {
        std::vector<const char*> words;
        bool takesoutput;
        std::string problem;
    };
    const Case cases[] = {
        {{"--nope"}, true, "unrecognized option '--nope'"},
        {{"-q"}, true, "invalid option -- 'q'"},
        {{"-hq"}, true, "invalid option -- 'q'"},
        {{"-f"}, true, "option requires an argument -- 'f'"},
        {{"--output"}, true, "option '--output' requires an argument"},
        {{"--utf8=yes"}, true, "option '--utf8' doesn't allow an argument"},
        {{"-o", "x"}, false, "invalid option -- 'o'"},
        {{"--output=x"}, false, "unrecognized option '--output'"},
        {{"A", "B"}, true, "extra operand 'B'"},
        {{"--\x1b[2J"}, true, "unrecognized option '--?[2J'"},  // shown, never obeyed
    };
    for (const Case& c : cases) {
        const Read r = readwords(c.words, c.takesoutput);
        EXPECT_FALSE(r.ok) << c.problem;
        EXPECT_EQ(r.problem, c.problem);
    }
}

}  // namespace
}  // namespace vorn
