// pellom: lists the names of the users of the user file who hold a key, or of all users.
#pragma once

#include "frame/program.h"
#include "runtime/console.h"

namespace vorn {

// The program's name, command line and help.
extern const programinfo pellominfo;

// The program's main block; returns 0. Console failures throw (see runtime/console.h).
int pellom(console& con, const runsettings& run);

}  // namespace vorn
