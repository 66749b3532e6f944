// Both systems' randomness through the standard library, which reads each system's own source
// (the kernel's on Linux, the system's generator on Windows).
#include "platform/random.h"

#include <random>

namespace vorn {

std::uint32_t randomnumber() {
    // Opened once a process: each number is still the source's own, and a process that asks for
    // many (a test, a fuzzer) opens it once.
    static std::random_device source;
    return static_cast<std::uint32_t>(source());
}

}  // namespace vorn
