// Both systems' randomness through the standard library, which reads each system's own source
// (the kernel's on Linux, the system's generator on Windows).
#include "platform/random.h"

#include <random>

namespace vorn {

std::uint32_t randomnumber() {
    std::random_device source;
    return static_cast<std::uint32_t>(source());
}

}  // namespace vorn
