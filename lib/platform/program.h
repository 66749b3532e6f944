// The outer frame of each program's main: brings the process up, reads the command line,
// answers --help and --version, sets up the console on the standard streams and runs the main
// block under the run-time error, Ctrl-C and end-request stops.
#pragma once

#include <span>
#include <string_view>

#include "base/textform.h"
#include "cli/commandline.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "platform/os.h"

namespace vorn {

// Exit code of a command line the program does not take.
inline constexpr int usage_exit_code = 64;

// What a program is, for its command line and its help.
struct programinfo {
    std::string_view name;         // the program's own name, used in every message
    std::string_view synopsis;     // "[OPTION]... [KEY]"
    // The lines of --help, each ending in \n: what the program does, the options of its own
    // (among those all three take), and its exit status.
    std::string_view description;
    std::string_view ownoptions;
    std::string_view exitstatus;
    bool takesoutput;              // whether -o names an export file
    breakecho echo;                // what Ctrl-C leaves on the console
    // Checks the operand; false, with problem set, when it is not one the program takes.
    bool (*checkoperand)(const char* operand, usageproblem& problem);
};

// How this run is to go, from the command line.
struct programrun {
    const char* userfile = nullptr;  // named with --file; nullptr: USER.BBS
    const char* output = nullptr;    // named with --output; nullptr: the program's default
    bool utf8 = false;
    const char* operand = nullptr;   // checked by the program's checkoperand
    const diagnostics* diag = nullptr;  // where the program says in words what it could not do
};

// The form the board's texts take on a stream: made safe where it is a terminal, UTF-8 there
// in a UTF-8 locale or with utf8, and else as stored or, with utf8, as UTF-8.
textform boardtextform(standardstream stream, bool utf8);

// main's one line: runs body(console, run) and returns the program's exit code. args are the
// words after the program's name.
int runconsoleprogram(std::span<const char* const> args, const programinfo& info,
                      int (*body)(console& con, const programrun& run));

inline int runconsoleprogram(int argc, const char* const* argv, const programinfo& info,
                             int (*body)(console& con, const programrun& run)) {
    const char* const* words = argv;
    return runconsoleprogram(std::span(words + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0), info, body);
}

}  // namespace vorn
