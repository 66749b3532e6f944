// Ctrl-C and Ctrl-Break on Windows, as the reads and writes of the handles see them.
#pragma once

#include <system_error>

namespace vorn::win32 {

// Takes Ctrl-C and Ctrl-Break from now on.
[[nodiscard]] std::error_code installbreakhandler();

// Whether Ctrl-C has come and is not yet taken; telling so lets the handler stop cancelling
// the main thread's waits.
[[nodiscard]] bool interruptpending();

}  // namespace vorn::win32
