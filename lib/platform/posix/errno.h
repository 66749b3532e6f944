// The system's error codes on POSIX systems.
#pragma once

#include <cerrno>
#include <system_error>

namespace vorn::posix {

// The error of the last failed call, as the system's own code.
inline std::error_code lasterror() { return {errno, std::system_category()}; }
inline std::error_code oserror(int value) { return {value, std::system_category()}; }

}  // namespace vorn::posix
