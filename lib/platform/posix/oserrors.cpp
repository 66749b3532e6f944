// The system's errors on POSIX systems: errno values.
#include "platform/oserrors.h"

#include <cerrno>
#include <cstring>

#include "io/ioerror.h"

namespace vorn {

oserrorkind classify(std::error_code error) {
    if (error.category() != std::system_category() && error.category() != std::generic_category()) return {};
    switch (error.value()) {
        case ENOENT: return {osfailure::file_not_found};
        case ENOTDIR: return {osfailure::path_not_found};
        case EMFILE:
        case ENFILE: return {osfailure::too_many_open_files};
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:  // past the file-size limit: the disk is full as far as this program goes
            return {osfailure::no_space};
        case EROFS: return {osfailure::critical, 0};  // DOS's write-protected disk
        case EBADF: return {osfailure::not_open};
        case EISDIR: return {osfailure::not_a_file};
        case EPIPE: return {osfailure::reader_gone};
        default: return {};
    }
}

std::string_view describe(std::error_code error, std::span<char> buffer) {
    if (const auto* ours = dynamic_cast<const wordedcategory*>(&error.category())) return ours->words(error.value());
    if (buffer.empty()) return {};
    // The GNU strerror_r: it returns its text, which need not be in buffer.
    const char* text = ::strerror_r(error.value(), buffer.data(), buffer.size());
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace vorn
