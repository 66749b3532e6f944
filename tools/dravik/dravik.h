// dravik: exports the users of the user file who hold a key, or all users, to USER.CSV or in
// another format.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "dravik/formats/format.h"
#include "frame/program.h"
#include "runtime/console.h"

namespace vorn {

// The settings of one run: those of every program, and dravik's own.
struct dravikrun : runsettings {
    const exportformat* format = exportformats().data();  // -F, --format
    const char* table = nullptr;                          // --table; nullptr: the format's own
    bool isodates = false;                                // --dates=iso
    bool datesgiven = false;                              // whether --dates was given at all
    bool ansi = false;                                    // --ansi
    std::optional<char> key;                              // the key the operand names (NUL: all users)
    std::chrono::seconds wait{5};                         // --wait: how long a run that asks nothing tries
    std::uint32_t least = 0;                              // --least: the fewest users an export replaced holds
    std::uint32_t leastshare = 0;               // --least=P%: the least share of the last export's users, in percent
    bulletinlist list = bulletinlist::callers;  // --list
    std::size_t lines = 24;                     // --lines
    std::string title;                          // --title, in the board's code page
    bool screengiven = false;                   // whether --list, --lines or --title was given
    // The form of the board's texts in the export's file where that is a terminal by its name
    // (/dev/tty, /dev/stdout): made safe for it, as on standard output; set by the checks of the
    // command line.
    std::optional<textform> fileterminal;
};

// The file the export goes to: -o's, or the format's own.
inline const char* exportfilename(const dravikrun& run) { return run.output ? run.output : run.format->defaultfile; }

// The program: its name, options, help and main block.
extern const programdef<dravikrun> dravikprogram;

// The program's main block; returns 0. Console and export failures throw (see
// runtime/console.h and runtime/textfile.h). The export is created in run.exports: the disk, or
// a test's stand-in.
int dravik(console& con, const dravikrun& run);

}  // namespace vorn
