// The outer frame of each program's main: brings the process up, reads the command line,
// answers --help and --version, sets up the console on the standard streams and runs the main
// block under the run-time error, Ctrl-C and end-request stops.
#pragma once

#include <span>
#include <string_view>

#include "base/textform.h"
#include "cli/commandline.h"
#include "io/outputfiles.h"
#include "runtime/console.h"
#include "runtime/diagnostics.h"

namespace vorn {

// Exit code of a command line the program does not take.
inline constexpr int usage_exit_code = 64;

// What a program is, for its command line and its help.
struct programinfo {
    std::string_view name;      // the program's own name, used in every message
    tool which;                 // the options it takes are those of this program
    const char* userfile;       // the user file it reads unless --file names another
    std::string_view synopsis;  // "[OPTION]... [KEY]"
    // The lines of --help, each ending in \n: what the program does, and its exit status.
    std::string_view description;
    std::string_view exitstatus;
    breakecho echo;  // what Ctrl-C leaves on the console
    // Checks the operand and the options together; false, with problem set, when they are not
    // what the program takes.
    bool (*checkline)(const commandline& line, usageproblem& problem);
};

// The settings of one run, from the command line, and where it writes.
struct runsettings {
    const char* userfile = nullptr;  // named with --file; nullptr: USER.BBS
    const char* output = nullptr;    // named with --output; nullptr: the program's default
    exportformat format = exportformat::csv;
    const char* table = nullptr;  // --table; nullptr: the default
    bool isodates = false;
    bool numbers = false;
    const char* name = nullptr;  // --name
    bool quiet = false;
    bool utf8 = false;
    const char* operand = nullptr;      // checked by the program's checkline
    const diagnostics* diag = nullptr;  // where the program says in words what it could not do
    outputfiles* exports = nullptr;     // where exports are created: the disk, or a test's files
    // The form of the board's texts on standard output, for an export written there.
    textform standardoutputform = textform::stored;
};

// A program's main block: runs with the console and the run's settings, returns the exit code.
using mainblock = int (*)(console& con, const runsettings& run);

// main's one line: runs body(console, run) and returns the program's exit code. args are the
// words after the program's name. Each call sets up a console and diagnostics of its own.
int runconsoleprogram(std::span<const char* const> args, const programinfo& info, mainblock body);

inline int runconsoleprogram(int argc, const char* const* argv, const programinfo& info, mainblock body) {
    const char* const* words = argv;
    return runconsoleprogram(std::span(words + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0), info, body);
}

}  // namespace vorn
