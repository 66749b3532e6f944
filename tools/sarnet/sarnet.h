// sarnet: shows one user's record from the user file, by the user number asked for or given.
#pragma once

#include <cstdint>

#include "frame/program.h"
#include "runtime/console.h"

namespace vorn {

// The settings of one run: those of every program, and sarnet's own.
struct sarnetrun : runsettings {
    const char* name = nullptr;  // --name: the users to show by name
    const char* find = nullptr;  // --find: the users to show by a part of their name
    std::int32_t number = 0;     // the number the operand names
};

// The program: its name, options, help and main block.
extern const programdef<sarnetrun> sarnetprogram;

// The program's main block. Returns 0 when the record was shown and 1 when it could not be
// read; console failures throw (see runtime/console.h).
int sarnet(console& con, const sarnetrun& run);

}  // namespace vorn
