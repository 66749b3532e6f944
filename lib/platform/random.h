// The system's source of randomness.
#pragma once

#include <cstdint>

namespace vorn {

// A number no one can guess, from the system's source of randomness.
[[nodiscard]] std::uint32_t randomnumber();

}  // namespace vorn
