// The time now, for the programs' waits and deadlines: the platform's clock, which the programs
// do not reach themselves.
#pragma once

#include <chrono>

namespace vorn {

// The time now on the clock that only goes forward.
[[nodiscard]] std::chrono::steady_clock::time_point timenow();

}  // namespace vorn
