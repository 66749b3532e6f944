// The standard handles on POSIX systems, as the start of the process sets them up.
#pragma once

#include <system_error>

namespace vorn::posix {

// Fills the standard handles closed at start from the null device.
[[nodiscard]] std::error_code fillstandardhandles();

}  // namespace vorn::posix
