// Where the user file library reads USER.BBS from: the operating system's files, unless a test
// or a fuzzer puts files of its own in their place.
#pragma once

#include "io/inputfiles.h"

namespace vorn {

// Closes the user file if it is open, then reads from files from now on; nullptr returns to
// the operating system's files. Start-up keeps the choice: it is no part of a run.
void setuserfilesource(inputfiles* files);

}  // namespace vorn
