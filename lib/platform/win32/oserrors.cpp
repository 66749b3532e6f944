// The system's errors on Windows: GetLastError values, which for 2 to 5 are DOS's own numbers,
// and errno values from the C runtime.
#include "platform/oserrors.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "io/ioerror.h"
#include "platform/common/errnos.h"

namespace vorn {

oserrorkind classify(std::error_code error) {
    if (error.category() == std::generic_category()) return native::classifyerrno(error.value());
    if (error.category() != std::system_category()) return {};
    const auto code = static_cast<DWORD>(error.value());
    if (code == ERROR_FILE_NOT_FOUND) return {osfailure::file_not_found};
    if (code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH)
        return {osfailure::path_not_found};
    if (code == ERROR_TOO_MANY_OPEN_FILES) return {osfailure::too_many_open_files};
    if (code == ERROR_HANDLE_DISK_FULL || code == ERROR_DISK_FULL) return {osfailure::no_space};
    // A write-protected disk (19) and the drive errors after it (21 to 31) are DOS's critical
    // errors 0 and 2 to 12.
    if (code == ERROR_WRITE_PROTECT || (code >= ERROR_NOT_READY && code <= ERROR_GEN_FAILURE))
        return {osfailure::critical, static_cast<int>(code - ERROR_WRITE_PROTECT)};
    if (code == ERROR_INVALID_HANDLE) return {osfailure::not_open};  // a standard handle missing at start
    if (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE) return {osfailure::reader_gone};
    if (code == ERROR_NOT_ENOUGH_MEMORY || code == ERROR_OUTOFMEMORY) return {osfailure::no_memory};
    return {};  // access denied (5), sharing (32) and lock (33) violations, and the rest
}

std::string_view describe(std::error_code error, std::span<char> buffer) {
    if (const auto* ours = dynamic_cast<const wordedcategory*>(&error.category())) return ours->words(error.value());
    if (buffer.empty()) return {};
    if (error.category() == std::generic_category()) {
        const char* text = std::strerror(error.value());
        return text ? std::string_view(text) : std::string_view();
    }
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                    static_cast<DWORD>(error.value()), 0, buffer.data(),
                                    static_cast<DWORD>(buffer.size()), nullptr);
    // The system's text ends in a full stop and a line end; a diagnostic line has neither.
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == '.'))
        --length;
    return {buffer.data(), length};
}

}  // namespace vorn
