// dravik: exports the users of the user file who hold a key, or all users, to USER.CSV.
#pragma once

#include "platform/console.h"
#include "platform/outputfiles.h"
#include "platform/program.h"

namespace vorn {

inline constexpr const char* outputfilename = "USER.CSV";

// The program's name, command line and help.
extern const programinfo dravikinfo;

// The program's main block; returns 0. Console and USER.CSV failures throw (see
// platform/console.h and platform/textfile.h). files is where USER.CSV is created: the disk,
// or a test's stand-in.
int dravik(console& con, const programrun& run, outputfiles& files);

}  // namespace vorn
