// The command line of the three programs, read by the conventions of getopt_long: short
// options alone or together (-hV), a value attached or in the next word (-fPATH, -f PATH,
// --file=PATH, --file PATH), long options by any unambiguous start (--ver), operands before or
// after the options, and "--" before an operand that begins with "-".
#pragma once

#include <span>
#include <string_view>

#include "base/shortstring.h"

namespace vorn {

struct commandline {
    const char* file = nullptr;     // -f, --file: the user file
    const char* output = nullptr;   // -o, --output: the export file, where the program takes one
    bool utf8 = false;              // --utf8
    bool help = false;              // -h, --help
    bool version = false;           // -V, --version
    const char* operand = nullptr;  // the one operand, if given
};

// What is wrong with a command line, in words: "unrecognized option '--x'". Control characters
// of the command line are shown as "?".
using usageproblem = shortstring<255>;

// Reads args, the words after the program's name. takesoutput: whether -o is one of the
// program's options. False, with problem set, when the words are not a command line the
// program takes; the operand itself is checked by the program.
bool readcommandline(std::span<const char* const> args, bool takesoutput, commandline& line, usageproblem& problem);

// The problem with an operand the program does not take: "'OPERAND' what".
usageproblem badoperand(std::string_view operand, std::string_view what);

}  // namespace vorn
