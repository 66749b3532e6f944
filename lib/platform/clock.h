// Time as the system keeps it: the time now, and a pause of the program.
#pragma once

#include <chrono>

namespace vorn {

// The time now on the clock that only goes forward: for waits and deadlines.
[[nodiscard]] std::chrono::steady_clock::time_point now();
// The time now on the system's calendar clock: for comparing with the stamps files carry.
[[nodiscard]] std::chrono::system_clock::time_point walltime();

// Pauses the program for the time given, or a little longer; cut short by Ctrl-C or a request to
// end, which then stays pending for the program to act on. False when it was cut short so (or
// one was pending already).
[[nodiscard]] bool pausefor(std::chrono::milliseconds time);

}  // namespace vorn
