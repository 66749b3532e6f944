// Time as the system keeps it: a pause of the program.
#pragma once

#include <chrono>

namespace vorn {

// Pauses the program for the time given, or a little longer.
void pausefor(std::chrono::milliseconds time);

}  // namespace vorn
