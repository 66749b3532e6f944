// pellom: lists the names of the users of the user file who hold a key, or of all users.
#pragma once

#include <optional>

#include "frame/program.h"
#include "runtime/console.h"

namespace vorn {

// The settings of one run: those of every program, and pellom's own.
struct pellomrun : runsettings {
    bool numbers = false;     // -n, --numbers
    std::optional<char> key;  // the key the operand names (NUL: all users)
};

// The program: its name, options, help and main block.
extern const programdef<pellomrun> pellomprogram;

// The program's main block; returns 0. Console failures throw (see runtime/console.h).
int pellom(console& con, const pellomrun& run);

}  // namespace vorn
