// What the three programs do alike with the user file: read the one the command line names,
// and say so when it cannot be opened.
#pragma once

#include "frame/program.h"

namespace vorn {

// The user file library's start-up, reading the user file of the run (--file, or USER.BBS).
void startuserfile(const runsettings& run);

// Whether the run asks nothing (its operand or --name is given) or names its user file: then a
// user file that cannot be opened is an error, not an empty board.
bool unattended(const runsettings& run);

// Called when the user file could not be opened. In a run that is unattended (see above) it is
// an error: the program stops with the run-time error of the failed open, and no export is
// touched. Else USER.BBS is said missing (or unreadable) on standard error, and the program goes
// on as with an empty board.
void stoporwarnunopened(const runsettings& run);

// Called with what kept the user file from being read whole (userfilefault): a failed read, a
// record that never settled, a file that got shorter. In a run that is unattended it is an
// error: the program stops with its run-time error, before any export takes the place of the
// last one. Else it is said on standard error, and the program goes on with what it read.
void stoporwarnunread(const runsettings& run, std::error_code fault);

}  // namespace vorn
