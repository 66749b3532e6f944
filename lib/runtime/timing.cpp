/*
 * Passes on the platform clock's present time, unchanged.
 */
#include "runtime/timing.h"

#include "platform/clock.h"

namespace vorn {

std::chrono::steady_clock::time_point timenow() { return now(); }

}  // namespace vorn
