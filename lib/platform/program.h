// The outer frame of each program's main: brings the process up, opens the console on the
// standard streams and runs the main block under the run-time error and Ctrl-C stops.
#pragma once

#include "platform/console.h"

namespace vorn {

// Brings the process up (see startprocess) and returns the console on standard input and
// output, its buffer in static storage.
console& startconsoleprogram();

// main's one line: runs body(console) and returns the program's exit code.
template <typename Body>
int runconsoleprogram(breakecho echo, Body&& body) {
    console& con = startconsoleprogram();
    return runmainblock(con, echo, [&] { return body(con); });
}

}  // namespace vorn
