// The start of the process on Windows.
#include "platform/process.h"

#include "platform/win32/signals.h"

namespace vorn {

std::error_code startprocess() { return win32::installbreakhandler(); }

}  // namespace vorn
