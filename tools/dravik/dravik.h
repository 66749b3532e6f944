// dravik: exports the users of the user file who hold a key, or all users, to USER.CSV.
#pragma once

#include "frame/program.h"
#include "runtime/console.h"

namespace vorn {

inline constexpr const char* outputfilename = "USER.CSV";

// The program's name, command line and help.
extern const programinfo dravikinfo;

// The program's main block; returns 0. Console and USER.CSV failures throw (see
// runtime/console.h and runtime/textfile.h). USER.CSV is created in run.exports: the disk, or a
// test's stand-in.
int dravik(console& con, const runsettings& run);

}  // namespace vorn
