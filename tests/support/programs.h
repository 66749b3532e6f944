// The three programs as the tests and the fuzz targets know them: one table, and one way to run
// a program's main block in this process on streams and files held in memory.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "frame/program.h"
#include "io/outputfiles.h"
#include "io/stream.h"
#include "runtime/console.h"

namespace vorntest {

struct program {
    std::string_view name;
    const char* path;  // the built program
    const vorn::programinfo& info;
    // Runs it as its main does, args the words after its name; returns the exit code.
    int (*main)(std::span<const char* const> args);
    // Runs its main block with these settings and its own options' defaults.
    int (*body)(vorn::console& con, const vorn::runsettings& run);
    // What answers its question: a line that shows the first user (sarnet), or all users.
    std::string_view answer;
    // An operand that does the same without asking.
    std::string_view operand;
};

extern const program &sarnet, &pellom, &dravik;

// sarnet, pellom and dravik, in that order.
std::span<const program> programs();

// The program of that built path.
const program& programat(std::string_view path);

// Runs the program's main block as the frame runs it, with the console on keyboard and screen
// and the given settings; exports go to exports. Returns the exit code.
int runinprocess(const program& which, vorn::insource& keyboard, vorn::outsink& screen, vorn::outputfiles& exports,
                 vorn::runsettings run = {});

}  // namespace vorntest
