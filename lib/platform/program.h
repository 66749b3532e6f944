// The outer frame of each program's main: brings the process up, opens the console on the
// standard streams and runs the main block under the run-time error and Ctrl-C stops.
#pragma once

#include <system_error>

#include "platform/console.h"

namespace vorn {

// Brings the process up (see startprocess) and returns the console on standard input and
// output, its buffer in static storage. start is the error that kept the process from coming
// up as it should, if any.
console& startconsoleprogram(std::error_code& start);

// main's one line: runs body(console) and returns the program's exit code. A process that
// could not come up stops at once with the run-time error of what failed.
template <typename Body>
int runconsoleprogram(breakecho echo, Body&& body) {
    std::error_code start;
    console& con = startconsoleprogram(start);
    return runmainblock(con, echo, [&] {
        if (start) throwioerror(start, ioop::open_existing, {at::startup, at::create});
        return body(con);
    });
}

}  // namespace vorn
