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

// Windows lets a reader wait for no write of another process; the reader's two reads of every
// record are what holds there.
void awaitwrites(file) {}

// NTFS updates a file's change time lazily, not under a lock a reader could order itself by: no
// stamp, and the two reads of every record stand alone.
std::optional<std::uint64_t> changestamp(file) { return std::nullopt; }

std::optional<std::uint64_t> filesize(file f) {
    LARGE_INTEGER bytes = {};
    if (!::GetFileSizeEx(tohandle(f), &bytes)) return std::nullopt;
    return static_cast<std::uint64_t>(bytes.QuadPart);
}

filelook lookat(file f) { return {filesize(f), changestamp(f)}; }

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

bool isstandardoutputfile(handle opened) {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE || ::GetFileType(output) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION a = {};
    BY_HANDLE_FILE_INFORMATION b = {};
    return ::GetFileInformationByHandle(tohandle(opened), &a) && ::GetFileInformationByHandle(output, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow && !(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The full path of a name, for telling whether two names are one place.
bool fullpath(const char* name, std::array<wchar_t, 32768>& out) {
    const win32::widename wide(name);
    const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr);
    return length > 0 && length < out.size();
}

}  // namespace

bool leadstosame(const char* name, const char* keep) {
    const win32::widename wide(name);
    const HANDLE existing = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        const bool same = samefile(reinterpret_cast<handle>(existing), keep);
        ::CloseHandle(existing);
        if (same) return true;
    }
    // Where neither or one is there yet: the same full path, in any case, is the same place.
    std::array<wchar_t, 32768> a, b;
    return fullpath(name, a) && fullpath(keep, b) &&
           ::CompareStringOrdinal(a.data(), -1, b.data(), -1, TRUE) == CSTR_EQUAL;
}

replacing openreplacement(const char* name, std::string_view suffix, const char* keep, replacement& r,
                          std::error_code& error) {
    r.keep = keep;
    if (!r.target.assign({name}) || !r.temporary.assign({name, suffix})) {
        error = win32::oserror(ERROR_FILENAME_EXCED_RANGE);
        return replacing::failed;
    }
    // A folder, a device or a pipe of that name is written in place, as create writes it.
    const win32::widename target(r.target.c_str());
    const HANDLE existing = ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info = {};
        const bool regular = ::GetFileType(existing) == FILE_TYPE_DISK &&
                             ::GetFileInformationByHandle(existing, &info) &&
                             !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        const bool output = regular && isstandardoutputfile(reinterpret_cast<handle>(existing));
        ::CloseHandle(existing);
        if (!regular) return replacing::inplace;
        if (output) {
            error = fileerror::standard_output;
            return replacing::failed;
        }
    }
    // Shared for reading only: another run cannot delete it while this one writes it.
    const win32::widename temporary(r.temporary.c_str());
    const auto create = [&] {
        return ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE opened = create();
    if (opened == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS) {
        // Left by a run that died, unless another run holds it: then it cannot be deleted.
        if (!::DeleteFileW(temporary.c_str())) {
            error = win32::lasterror();
            return replacing::failed;
        }
        opened = create();
    }
    if (opened == INVALID_HANDLE_VALUE) {
        error = win32::lasterror();
        return replacing::failed;
    }
    r.f = file{reinterpret_cast<handle>(opened), false};
    return replacing::opened;
}

std::error_code commitreplacement(replacement& r) {
    if (!::FlushFileBuffers(tohandle(r.f))) {
        const std::error_code error = win32::lasterror();
        abandonreplacement(r);
        return error;
    }
    if (std::error_code error = close(r.f)) {
        ::DeleteFileW(win32::widename(r.temporary.c_str()).c_str());
        return error;
    }
    // A reader that holds the old file open without letting it be deleted keeps it from being
    // replaced: tried for about a second, after which the new file stays, whole, under its
    // temporary name beside the old one, and the error says why.
    const win32::widename temporary(r.temporary.c_str()), target(r.target.c_str());
    // Checked once more by identity just before the move: never over the user file.
    if (r.keep && leadstosame(r.target.c_str(), r.keep)) {
        ::DeleteFileW(temporary.c_str());
        return fileerror::kept_file;
    }
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD code = ::GetLastError();
        if ((code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED) || attempt == 10)
            return win32::oserror(code);
        ::Sleep(100);
    }
}

// Windows has no call that starts a file's data to the disk without waiting for it: the flush
// at the end waits for all of it.
void startwriteback(file, std::uint64_t, std::uint64_t, std::uint64_t) noexcept {}

void abandonreplacement(replacement& r) noexcept {
    (void)close(r.f);
    ::DeleteFileW(win32::widename(r.temporary.c_str()).c_str());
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

std::error_code writeat(file f, std::uint64_t offset, std::string_view bytes) {
    if (!cuttable(f)) return std::make_error_code(std::errc::not_supported);
    // A write at a place moves a synchronous handle's file pointer past it: it is put back.
    LARGE_INTEGER none = {}, next = {};
    if (!::SetFilePointerEx(tohandle(f), none, &next, FILE_CURRENT)) return win32::lasterror();
    std::size_t done = 0;
    std::error_code error;
    while (done < bytes.size() && !error) {
        const std::uint64_t at = offset + done;
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD wrote = 0;
        if (!::WriteFile(tohandle(f), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, &where)) {
            error = win32::lasterror();
        } else if (wrote == 0) {
            error = std::make_error_code(std::errc::io_error);
        }
        done += wrote;
    }
    if (!::SetFilePointerEx(tohandle(f), next, nullptr, FILE_BEGIN) && !error) error = win32::lasterror();
    return error;
}

// A write on Windows is not made in pieces: a Ctrl-C cancels it whole.
std::size_t waitingpiece(file) { return 0; }

std::error_code close(file f) { return ::CloseHandle(tohandle(f)) ? std::error_code{} : win32::lasterror(); }

}  // namespace vorn::native
