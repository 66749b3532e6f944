// dravik: exports the users of the user file who hold a key, or all users, to USER.CSV.
#pragma once

#include <optional>

#include "dravik/exportformat.h"
#include "frame/program.h"
#include "runtime/console.h"

namespace vorn {

// The settings of one run: those of every program, and dravik's own.
struct dravikrun : runsettings {
    const exportformat* format = exportformats().data();  // -F, --format
    const char* table = nullptr;                          // --table; nullptr: the format's own
    bool isodates = false;                                // --dates=iso
    bool datesgiven = false;                              // whether --dates was given at all
    std::optional<char> key;                              // the key the operand names (NUL: all users)
};

// The program: its name, options, help and main block.
extern const programdef<dravikrun> dravikprogram;

// The program's main block; returns 0. Console and export failures throw (see
// runtime/console.h and runtime/textfile.h). The export is created in run.exports: the disk, or
// a test's stand-in.
int dravik(console& con, const dravikrun& run);

}  // namespace vorn
