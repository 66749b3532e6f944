// The operating system as the programs see it. Every system call of the programs is made in
// this layer's file for the system (posix.cpp); nothing else in the project calls the
// operating system.
#pragma once

#include "platform/outputfiles.h"
#include "platform/readfiles.h"
#include "platform/stream.h"

namespace vorn {

// The disk's files: the user file opened read-only and shared, export files created anew.
readfiles& osreadfiles();
outputfiles& osoutputfiles();

// Brings the process up: Ctrl-C sets the break flag instead of killing the process, a closed
// pipe becomes a failed write instead of a signal, and standard handles that were closed at
// start stay reserved so that no file opened later takes their place.
void startprocess();

// The console's streams: standard input and output, or streams that fail as not open when the
// handle was closed at start.
insource& standardinput();
outsink& standardoutput();

// True once Ctrl-C was pressed; a wait for input or output is then cut short as interrupted.
bool breakpending();
// Ends the break state, for the stop that follows it.
void clearbreak();

}  // namespace vorn
