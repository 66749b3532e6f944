// Files on Windows: CreateFileW, shared for reading and writing, since the board keeps its
// user file open and goes on writing it; reads name their offset in an OVERLAPPED; a file's
// identity is its volume and file index.
#include <windows.h>

#include <algorithm>

#include "platform/common/native.h"
#include "platform/win32/handles.h"

namespace vorn::native {

namespace {

HANDLE tohandle(handle h) { return reinterpret_cast<HANDLE>(h); }
HANDLE tohandle(file f) { return tohandle(f.h); }

}  // namespace

std::optional<file> openforreading(const char* name, std::error_code& error) {
    const win32::widename wide(name);
    const HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = win32::lasterror();
        return std::nullopt;
    }
    return file{reinterpret_cast<handle>(opened), false};
}

ioresult readat(file f, std::uint64_t offset, std::span<std::uint8_t> buffer) {
    ioresult result;
    while (result.count < buffer.size()) {
        const std::uint64_t at = offset + result.count;
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - result.count, 1 << 30));
        DWORD got = 0;
        if (!::ReadFile(tohandle(f), buffer.data() + result.count, wanted, &got, &where)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;  // past the end: a short read
            result.error = win32::lasterror();
            return result;
        }
        if (got == 0) break;
        result.count += got;
    }
    return result;
}

std::optional<std::uint64_t> filesize(file f) {
    LARGE_INTEGER bytes = {};
    if (!::GetFileSizeEx(tohandle(f), &bytes)) return std::nullopt;
    return static_cast<std::uint64_t>(bytes.QuadPart);
}

std::optional<file> openforwriting(const char* name, std::error_code& error) {
    const win32::widename wide(name);
    const HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        error = win32::lasterror();
        return std::nullopt;
    }
    return file{reinterpret_cast<handle>(opened), false};
}

bool samefile(handle opened, const char* name) {
    const win32::widename wide(name);
    const HANDLE kept = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (kept == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a = {};
    BY_HANDLE_FILE_INFORMATION b = {};
    const bool same = ::GetFileInformationByHandle(tohandle(opened), &a) && ::GetFileInformationByHandle(kept, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(kept);
    return same;
}

bool cuttable(file f) { return ::GetFileType(tohandle(f)) == FILE_TYPE_DISK; }

std::error_code cut(file f, std::uint64_t size) {
    LARGE_INTEGER at = {};
    at.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(tohandle(f), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(tohandle(f)))
        return win32::lasterror();
    return {};
}

ioresult write(file f, std::string_view bytes) { return win32::writehandle(tohandle(f), bytes); }

std::error_code close(file f) { return ::CloseHandle(tohandle(f)) ? std::error_code{} : win32::lasterror(); }

}  // namespace vorn::native
