// Both systems pause a program through the standard library, which asks each system's own call.
#include "platform/clock.h"

#include <thread>

namespace vorn {

void pausefor(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

}  // namespace vorn
