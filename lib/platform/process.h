// The process as it comes up.
#pragma once

#include <system_error>

namespace vorn {

// Brings the process up: standard handles that were closed at start are filled from the null
// device, so that no file opened later takes their place, and reads and writes on them fail
// as not open; Ctrl-C sets the break flag, a request to end (SIGTERM, SIGHUP) is taken at the
// next check, and a closed pipe or a file-size limit becomes a failed write instead of a
// signal. Returns the error that kept it from doing so; the program must not go on then.
[[nodiscard]] std::error_code startprocess();

}  // namespace vorn
