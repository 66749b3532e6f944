// The system's errors on POSIX systems: errno values.
#include "platform/oserrors.h"

#include <cerrno>
#include <cstring>

#include "io/ioerror.h"
#include "platform/common/errnos.h"

namespace vorn {

oserrorkind classify(std::error_code error) {
    if (error.category() != std::system_category() && error.category() != std::generic_category()) return {};
    return native::classifyerrno(error.value());
}

std::string_view describe(std::error_code error, std::span<char> buffer) {
    if (const auto* ours = dynamic_cast<const wordedcategory*>(&error.category())) return ours->words(error.value());
    if (buffer.empty()) return {};
    // The GNU strerror_r: it returns its text, which need not be in buffer.
    const char* text = ::strerror_r(error.value(), buffer.data(), buffer.size());
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace vorn
