// What the three programs do alike with the user file: read the one the command line names,
// and say so when it cannot be opened.
#pragma once

#include "frame/program.h"

namespace vorn {

// The user file library's start-up, reading the user file of the run (--file, or USER.BBS).
void startuserfile(const runsettings& run);

// Called when the user file could not be opened. A file named with --file is an error: the
// program stops with the run-time error of the failed open. USER.BBS is said missing (or
// unreadable) on standard error, and the program goes on as with an empty board.
void stoporwarnunopened(const runsettings& run);

}  // namespace vorn
