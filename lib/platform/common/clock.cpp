// Both systems pause a program through the standard library, which asks each system's own call,
// in slices short enough that Ctrl-C or a request to end is acted on at once.
#include "platform/clock.h"

#include <algorithm>
#include <thread>

#include "platform/interruption.h"

namespace vorn {

namespace {

// The longest a pause sleeps before it looks for an interruption again.
constexpr std::chrono::milliseconds slice{10};

}  // namespace

std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }

std::chrono::system_clock::time_point walltime() { return std::chrono::system_clock::now(); }

bool pausefor(std::chrono::milliseconds time) {
    const auto until = now() + time;
    for (;;) {
        if (pendinginterruption() != interruption::none) return false;
        const auto at = now();
        if (at >= until) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - at, slice));
    }
}

}  // namespace vorn
