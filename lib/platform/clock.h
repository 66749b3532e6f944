// Time as the system keeps it: a pause of the program.
#pragma once

#include <chrono>

namespace vorn {

// Pauses the program for the time given, or a little longer; cut short by Ctrl-C or a request to
// end, which then stays pending for the program to act on. False when it was cut short so (or
// one was pending already).
[[nodiscard]] bool pausefor(std::chrono::milliseconds time);

}  // namespace vorn
