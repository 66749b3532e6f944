// sarnet: shows one user's record from the user file, by the user number asked for or given.
#pragma once

#include "frame/program.h"
#include "runtime/console.h"

namespace vorn {

// The program's name, command line and help.
extern const programinfo sarnetinfo;

// The program's main block. Returns 0 when the record was shown and 1 when it could not be
// read; console failures throw (see runtime/console.h).
int sarnet(console& con, const runsettings& run);

}  // namespace vorn
