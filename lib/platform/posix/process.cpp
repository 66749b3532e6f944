// The start of the process on POSIX systems.
#include "platform/process.h"

#include "platform/posix/signals.h"
#include "platform/posix/stdstreams.h"

namespace vorn {

std::error_code startprocess() {
    if (std::error_code error = posix::fillstandardhandles()) return error;
    return posix::installsignalhandlers();
}

}  // namespace vorn
