// dravik: asks for a key and exports the users of USER.BBS who hold it to USER.CSV.
#pragma once

#include "platform/console.h"
#include "platform/outputfiles.h"

namespace vorn {

inline constexpr const char* outputfilename = "USER.CSV";

// The program's main block; returns 0. Console and USER.CSV failures throw (see
// platform/console.h and platform/textfile.h). files is where USER.CSV is created: the disk,
// or a test's stand-in.
int dravik(console& con, outputfiles& files);

}  // namespace vorn
