// Reads and writes on Windows handles. All output goes through WriteFile or WriteConsoleW: the C
// runtime's text mode would turn CR LF into CR CR LF and stop reading at byte 26.
#include "platform/win32/handles.h"

#include <algorithm>

#include "platform/win32/signals.h"

namespace vorn::win32 {

namespace {

// The length of the longest start of bytes that ends on a whole UTF-8 character.
std::size_t wholeutf8(std::string_view bytes) {
    std::size_t end = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back) end = bytes.size() - back;
        break;
    }
    return end;
}

}  // namespace

widename::widename(const char* name) {
    const int length = ::MultiByteToWideChar(CP_ACP, 0, name, -1, wide_.data(), static_cast<int>(wide_.size()));
    if (length <= 0) wide_[0] = L'\0';
}

bool isconsole(HANDLE handle) {
    DWORD mode = 0;
    return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(handle, &mode);
}

ioresult writehandle(HANDLE handle, std::string_view bytes) {
    ioresult result;
    while (result.count < bytes.size()) {
        if (interruptpending()) {
            result.error = interrupted();
            return result;
        }
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - result.count, 1 << 20));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data() + result.count, piece, &written, nullptr)) {
            result.error = interruptpending() ? interrupted() : lasterror();
            return result;
        }
        result.count += written;
    }
    return result;
}

ioresult writeconsole(HANDLE handle, std::string_view bytes) {
    ioresult result;
    // Static: no allocation while running, and the console is written from the main thread only.
    static std::array<wchar_t, 8192> wide;
    while (result.count < bytes.size()) {
        if (interruptpending()) {
            result.error = interrupted();
            return result;
        }
        std::string_view piece = bytes.substr(result.count, wide.size());
        if (piece.size() > 3 && piece.size() == wide.size()) piece = piece.substr(0, wholeutf8(piece));
        const int count = ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), wide.data(),
                                                static_cast<int>(wide.size()));
        DWORD written = 0;
        if (count > 0 && !::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(count), &written, nullptr)) {
            result.error = lasterror();
            return result;
        }
        result.count += piece.size();
    }
    return result;
}

ioresult readhandle(HANDLE handle, std::span<char> buffer) {
    if (interruptpending()) return {0, interrupted()};
    DWORD got = 0;
    const BOOL read = ::ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
    if (interruptpending()) return {0, interrupted()};
    if (read) return {got, {}};
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone is the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, {}};
    return {0, oserror(error)};
}

}  // namespace vorn::win32
