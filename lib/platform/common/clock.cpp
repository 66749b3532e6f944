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

bool pausefor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
        if (pendinginterruption() != interruption::none) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, slice));
    }
}

}  // namespace vorn
