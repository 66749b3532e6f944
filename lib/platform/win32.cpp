// The platform layer on Windows: every call the programs make to the system.
//
// Files are opened with CreateFileW and shared for reading and writing, since the board keeps
// its user file open and goes on writing it. Reads name their offset in an OVERLAPPED, and all
// output goes through WriteFile: the C runtime's text mode would turn CR LF into CR CR LF and
// stop reading at byte 26. Ctrl-C and Ctrl-Break come to a handler on a thread of their own,
// which cancels the main thread's blocking read so that a wait at the prompt ends.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/exportfiles.h"
#include "platform/os.h"

namespace vorn {

namespace {

std::error_code lasterror() { return {static_cast<int>(::GetLastError()), std::system_category()}; }
std::error_code oserror(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

// ---- Ctrl-C and Ctrl-Break -------------------------------------------------------------------

std::atomic<bool> break_flag{false};
std::atomic<bool> break_seen{false};  // the main thread has noticed the break
HANDLE main_thread = nullptr;

BOOL WINAPI onbreak(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    break_seen = false;
    break_flag = true;
    // The main thread may be waiting in a read, or about to start one: cancel its wait until it
    // has seen the break, for a second at most.
    for (int attempt = 0; attempt < 100 && !break_seen; ++attempt) {
        if (main_thread) ::CancelSynchronousIo(main_thread);
        ::Sleep(10);
    }
    return TRUE;
}

bool interruptpending() {
    if (!break_flag) return false;
    break_seen = true;
    return true;
}

// ---- Names -------------------------------------------------------------------------------------

// A name from the command line (the ANSI code page) as Windows' wide characters, in static
// storage: one name at a time, for the call at hand.
const wchar_t* widename(const char* name) {
    static std::array<wchar_t, 32768> wide;
    const int length = ::MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), static_cast<int>(wide.size()));
    if (length <= 0) wide[0] = L'\0';
    return wide.data();
}

// ---- Streams -------------------------------------------------------------------------------------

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

// A console shows text the programs write as UTF-8 whatever its code page: it is written as
// wide characters.
ioresult writeconsole(HANDLE handle, std::string_view bytes) {
    ioresult result;
    static std::array<wchar_t, 8192> wide;
    while (result.count < bytes.size()) {
        if (interruptpending()) {
            result.error = interrupted();
            return result;
        }
        std::string_view piece = bytes.substr(result.count, wide.size());
        if (piece.size() > 3 && piece.size() == wide.size()) piece = piece.substr(0, wholeutf8(piece));
        const int count = ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()),
                                                wide.data(), static_cast<int>(wide.size()));
        DWORD written = 0;
        if (count > 0 && !::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(count), &written, nullptr)) {
            result.error = lasterror();
            return result;
        }
        result.count += piece.size();
    }
    return result;
}

class handlesink : public outsink {
public:
    explicit handlesink(HANDLE handle) : handle_(handle), console_(isconsole(handle)) {}
    ioresult writeall(std::string_view bytes) override {
        return console_ ? writeconsole(handle_, bytes) : writehandle(handle_, bytes);
    }

private:
    HANDLE handle_;
    bool console_;
};

class handlesource : public insource {
public:
    explicit handlesource(HANDLE handle) : handle_(handle) {}
    ioresult readsome(std::span<char> buffer) override {
        if (interruptpending()) return {0, interrupted()};
        DWORD got = 0;
        const BOOL read = ::ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr);
        if (interruptpending()) return {0, interrupted()};
        if (read) return {got, {}};
        const DWORD error = ::GetLastError();
        // A pipe whose writer has gone is the end of the input.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, {}};
        return {0, oserror(error)};
    }

private:
    HANDLE handle_;
};

// A standard stream that was missing when the program started.
class closedstream : public insource, public outsink {
public:
    ioresult readsome(std::span<char>) override { return {0, oserror(ERROR_INVALID_HANDLE)}; }
    ioresult writeall(std::string_view) override { return {0, oserror(ERROR_INVALID_HANDLE)}; }
};

HANDLE standardhandle(standardstream stream) {
    switch (stream) {
    case standardstream::input: return ::GetStdHandle(STD_INPUT_HANDLE);
    case standardstream::output: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    default: return ::GetStdHandle(STD_ERROR_HANDLE);
    }
}

bool missing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

// ---- Files -------------------------------------------------------------------------------------

HANDLE tohandle(filehandle handle) { return reinterpret_cast<HANDLE>(handle); }

class win32readfiles : public readfiles {
public:
    std::error_code open(const char* name, filehandle& handle) override {
        const HANDLE file = ::CreateFileW(widename(name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lasterror();
        handle = reinterpret_cast<filehandle>(file);
        return {};
    }

    ioresult readat(filehandle handle, std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        ioresult result;
        while (result.count < buffer.size()) {
            const std::uint64_t at = offset + result.count;
            OVERLAPPED where = {};
            where.Offset = static_cast<DWORD>(at);
            where.OffsetHigh = static_cast<DWORD>(at >> 32);
            const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - result.count, 1 << 30));
            DWORD got = 0;
            if (!::ReadFile(tohandle(handle), buffer.data() + result.count, wanted, &got, &where)) {
                if (::GetLastError() == ERROR_HANDLE_EOF) break;  // past the end: a short read
                result.error = lasterror();
                return result;
            }
            if (got == 0) break;
            result.count += got;
        }
        return result;
    }

    void close(filehandle handle) override { ::CloseHandle(tohandle(handle)); }

    std::optional<std::uint64_t> size(filehandle handle) override {
        LARGE_INTEGER bytes = {};
        if (!::GetFileSizeEx(tohandle(handle), &bytes)) return std::nullopt;
        return static_cast<std::uint64_t>(bytes.QuadPart);
    }
};

// Whether the open handle is the file named keep: the same volume and the same file index.
bool isfile(HANDLE opened, const char* keep) {
    if (!keep) return false;
    const HANDLE kept = ::CreateFileW(widename(keep), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (kept == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a = {};
    BY_HANDLE_FILE_INFORMATION b = {};
    const bool same = ::GetFileInformationByHandle(opened, &a) && ::GetFileInformationByHandle(kept, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                      a.nFileIndexLow == b.nFileIndexLow;
    ::CloseHandle(kept);
    return same;
}

std::error_code cutat(HANDLE file, std::uint64_t size) {
    LARGE_INTEGER at = {};
    at.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) return lasterror();
    return {};
}

// An export file. The few a program can hold at once live in static storage.
class win32outputfile final : public outputfile {
public:
    bool inuse() const { return state_ != slot::free; }
    void take(HANDLE file) {
        file_ = file;
        state_ = slot::open;
    }

    ioresult writeall(std::string_view bytes) override { return writehandle(file_, bytes); }
    std::error_code truncate(std::uint64_t size) override { return cutat(file_, size); }

    std::error_code close() override {
        state_ = slot::closed;
        return ::CloseHandle(file_) ? std::error_code{} : lasterror();
    }

    void release() noexcept override {
        if (state_ == slot::open) ::CloseHandle(file_);
        state_ = slot::free;
    }

private:
    enum class slot { free, open, closed };
    HANDLE file_ = INVALID_HANDLE_VALUE;
    slot state_ = slot::free;
};

class win32outputfiles : public outputfiles {
public:
    outputfileptr create(const char* name, const char* keep, std::error_code& error) override {
        win32outputfile* slot = slots_.free();
        if (!slot) {
            error = oserror(ERROR_TOO_MANY_OPEN_FILES);
            return nullptr;
        }
        // Opened without emptying it, so that it can be compared with the file it must not
        // be; emptied through this same handle, so that nothing can change in between.
        const HANDLE file = ::CreateFileW(widename(name), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = lasterror();
            return nullptr;
        }
        if (isfile(file, keep)) {
            ::CloseHandle(file);
            error = platformerror::same_as_userfile;
            return nullptr;
        }
        if (::GetFileType(file) == FILE_TYPE_DISK) {
            if (std::error_code cut = cutat(file, 0)) {
                ::CloseHandle(file);
                error = cut;
                return nullptr;
            }
        }
        slot->take(file);
        return outputfileptr(slot);
    }

    outputfileptr createstandardoutput(const char* keep, std::error_code& error) override {
        static standardoutputfile file;
        if (isfile(::GetStdHandle(STD_OUTPUT_HANDLE), keep)) {
            error = platformerror::same_as_userfile;
            return nullptr;
        }
        return outputfileptr(&file);
    }

private:
    exportslots<win32outputfile> slots_;
};

}  // namespace

readfiles& osreadfiles() {
    static win32readfiles files;
    return files;
}

outputfiles& osoutputfiles() {
    static win32outputfiles files;
    return files;
}

int osrunerrorcode(int code, ioop op) {
    const bool writing = op == ioop::write || op == ioop::close;
    const auto error = static_cast<DWORD>(code);
    // The DOS error numbers 2 to 5 are Windows' own.
    if (error == ERROR_FILE_NOT_FOUND) return op == ioop::open_existing ? rt_file_not_found : rt_path_not_found;
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH)
        return rt_path_not_found;
    if (error == ERROR_TOO_MANY_OPEN_FILES) return rt_too_many_open_files;
    if (error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL) return writing ? rt_disk_full : rt_access_denied;
    // A write-protected disk (19) and the drive errors after it (21 to 31) are DOS's critical
    // errors 0 and 2 to 12: run-time error 150 plus that number.
    if (error == ERROR_WRITE_PROTECT || (error >= ERROR_NOT_READY && error <= ERROR_GEN_FAILURE))
        return rt_write_protected + static_cast<int>(error - ERROR_WRITE_PROTECT);
    if (error == ERROR_INVALID_HANDLE)  // a standard stream missing when the program started
        return op == ioop::read ? rt_not_open_for_input : rt_not_open_for_output;
    return rt_access_denied;  // 5 itself, sharing (32) and lock (33) violations, and the rest
}

std::error_code startprocess() {
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &main_thread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    if (!::SetConsoleCtrlHandler(onbreak, TRUE)) return lasterror();
    return {};
}

insource& standardinput() {
    static handlesource open_input(::GetStdHandle(STD_INPUT_HANDLE));
    static closedstream closed_input;
    if (missing(::GetStdHandle(STD_INPUT_HANDLE))) return closed_input;
    return open_input;
}

outsink& standardoutput() {
    static handlesink open_output(::GetStdHandle(STD_OUTPUT_HANDLE));
    static closedstream closed_output;
    if (missing(::GetStdHandle(STD_OUTPUT_HANDLE))) return closed_output;
    return open_output;
}

outsink& standarderror() {
    static handlesink open_error(::GetStdHandle(STD_ERROR_HANDLE));
    static closedstream closed_error;
    if (missing(::GetStdHandle(STD_ERROR_HANDLE))) return closed_error;
    return open_error;
}

bool isterminal(standardstream stream) { return isconsole(standardhandle(stream)); }

// The console does not show "^C" itself.
bool terminalechoesbreak(standardstream) { return false; }

// A console is written in wide characters, so it shows UTF-8 whatever its code page.
bool utf8locale() { return true; }

std::string_view systemnewline() { return "\r\n"; }

std::string_view describe(std::error_code error, std::span<char> buffer) {
    if (error.category() == platformcategory()) return platformerrortext(static_cast<platformerror>(error.value()));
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

interruption pendinginterruption() { return interruptpending() ? interruption::ctrlbreak : interruption::none; }

void beginstop(interruption) { break_flag = false; }

// Windows asks no program to end as SIGTERM and SIGHUP do; nothing ever calls this there.
void endbyendrequest() { ::ExitProcess(break_exit_code); }

}  // namespace vorn
