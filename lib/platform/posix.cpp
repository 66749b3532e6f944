// The platform layer on POSIX systems (Linux): every system call of the programs.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/exportfiles.h"
#include "platform/os.h"
#include "platform/runerror.h"

namespace vorn {

namespace {

std::error_code lasterror() { return {errno, std::system_category()}; }
std::error_code oserror(int value) { return {value, std::system_category()}; }

// ---- Signals -------------------------------------------------------------------------------

volatile std::sig_atomic_t break_flag = 0;
volatile std::sig_atomic_t end_signal = 0;  // SIGTERM or SIGHUP once one has come
int taken_end_signal = 0;                   // the one the stop acts on
bool bounded_waits = false;

void onbreak(int) { break_flag = 1; }
void onend(int signal) { end_signal = signal; }

sigset_t interruptsignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// Ctrl-C and the end signals are held back while it lives, and let in only during its waits.
// A signal that comes after the flags were checked, and before the wait begins, is then taken
// by the wait and cuts it short, instead of being noticed after the wait ends.
class signalwindow {
public:
    signalwindow() {
        const sigset_t held = interruptsignals();
        ::sigprocmask(SIG_BLOCK, &held, &saved_);
        waitmask_ = saved_;
        sigdelset(&waitmask_, SIGINT);
        sigdelset(&waitmask_, SIGTERM);
        sigdelset(&waitmask_, SIGHUP);
    }
    ~signalwindow() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    signalwindow(const signalwindow&) = delete;
    signalwindow& operator=(const signalwindow&) = delete;

    // Waits until fd is ready for events: > 0 ready, 0 out of time, < 0 with errno.
    int wait(int fd, short events) const {
        pollfd watched{fd, events, 0};
        const timespec second{1, 0};
        return ::ppoll(&watched, 1, bounded_waits ? &second : nullptr, &waitmask_);
    }

private:
    sigset_t saved_;
    sigset_t waitmask_;
};

std::error_code setaction(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait must end when the signal comes
    return ::sigaction(signal, &action, nullptr) == 0 ? std::error_code{} : lasterror();
}

// An end signal ignored at start stays ignored, as under nohup.
std::error_code catchunlessignored(int signal, void (*handler)(int)) {
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) != 0) return lasterror();
    if (current.sa_handler == SIG_IGN) return {};
    return setaction(signal, handler);
}

// ---- Streams -------------------------------------------------------------------------------

bool interruptpending() { return break_flag != 0 || end_signal != 0; }

// A regular file, a disk or a device such as the null device takes a write at once; a
// terminal, a pipe or a socket (possibly in non-blocking mode) may make the writer wait.
bool takesatonce(int fd) {
    struct stat info = {};
    if (::fstat(fd, &info) != 0) return false;
    return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || (S_ISCHR(info.st_mode) && !::isatty(fd));
}

ioresult writeatonce(int fd, std::string_view bytes) {
    ioresult result;
    while (result.count < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + result.count, bytes.size() - result.count);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = lasterror();
            return result;
        }
        result.count += static_cast<std::size_t>(n);
    }
    return result;
}

// Writes in pieces of PIPE_BUF, each only once the stream has room for it, so that no write
// waits with the signals held back, and a non-blocking stream is waited for, not failed.
ioresult writewaiting(int fd, std::string_view bytes) {
    ioresult result;
    const signalwindow window;
    while (result.count < bytes.size()) {
        if (interruptpending()) {
            result.error = interrupted();
            return result;
        }
        const int ready = window.wait(fd, POLLOUT);
        if (ready < 0 && errno != EINTR) {
            result.error = lasterror();
            return result;
        }
        if (ready == 0) {
            result.error = std::make_error_code(std::errc::timed_out);
            return result;
        }
        if (ready < 0) continue;
        const std::size_t piece = std::min<std::size_t>(bytes.size() - result.count, PIPE_BUF);
        const ssize_t n = ::write(fd, bytes.data() + result.count, piece);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            result.error = lasterror();
            return result;
        }
        result.count += static_cast<std::size_t>(n);
    }
    return result;
}

ioresult writefd(int fd, bool atonce, std::string_view bytes) {
    return atonce ? writeatonce(fd, bytes) : writewaiting(fd, bytes);
}

ioresult readwaiting(int fd, std::span<char> buffer) {
    const signalwindow window;
    for (;;) {
        if (interruptpending()) return {0, interrupted()};
        const int ready = window.wait(fd, POLLIN);
        if (ready < 0 && errno != EINTR) return {0, lasterror()};
        if (ready == 0) return {0, std::make_error_code(std::errc::timed_out)};
        if (ready < 0) continue;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n >= 0) return {static_cast<std::size_t>(n), {}};
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return {0, lasterror()};
    }
}

class fdsink : public outsink {
public:
    explicit fdsink(int fd) : fd_(fd), atonce_(takesatonce(fd)) {}
    ioresult writeall(std::string_view bytes) override { return writefd(fd_, atonce_, bytes); }

private:
    int fd_;
    bool atonce_;
};

class fdsource : public insource {
public:
    explicit fdsource(int fd) : fd_(fd) {}
    ioresult readsome(std::span<char> buffer) override { return readwaiting(fd_, buffer); }

private:
    int fd_;
};

// A standard stream whose handle was closed when the program started.
class closedstream : public insource, public outsink {
public:
    ioresult readsome(std::span<char>) override { return {0, oserror(EBADF)}; }
    ioresult writeall(std::string_view) override { return {0, oserror(EBADF)}; }
};

bool standard_closed[3] = {false, false, false};

// Fills the standard handles closed at start from the null device.
std::error_code fillstandardhandles() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free handle, which is this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) return lasterror();
        if (opened != fd) {
            ::close(opened);
            return oserror(EBADF);
        }
        standard_closed[fd] = true;
    }
    return {};
}

// ---- Files ---------------------------------------------------------------------------------

class posixreadfiles : public readfiles {
public:
    std::error_code open(const char* name, filehandle& handle) override {
        // O_NONBLOCK keeps a FIFO of that name from blocking the open; it does not change
        // reads of a regular file. POSIX systems take no share locks, so the board may keep
        // writing.
        const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return lasterror();
        handle = fd;
        return {};
    }

    ioresult readat(filehandle handle, std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        ioresult result;
        while (result.count < buffer.size()) {
            const ssize_t n = ::pread(static_cast<int>(handle), buffer.data() + result.count,
                                      buffer.size() - result.count, static_cast<off_t>(offset + result.count));
            if (n < 0) {
                if (errno == EINTR) continue;
                result.error = lasterror();
                return result;
            }
            if (n == 0) break;
            result.count += static_cast<std::size_t>(n);
        }
        return result;
    }

    void close(filehandle handle) override { ::close(static_cast<int>(handle)); }

    std::optional<std::uint64_t> size(filehandle handle) override {
        struct stat info = {};
        if (::fstat(static_cast<int>(handle), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
        return static_cast<std::uint64_t>(info.st_size);
    }
};

// Whether the open file fd is the file named keep, reached through any links.
bool isfile(int fd, const char* keep) {
    struct stat opened = {};
    struct stat kept = {};
    return keep && ::fstat(fd, &opened) == 0 && ::stat(keep, &kept) == 0 && opened.st_dev == kept.st_dev &&
           opened.st_ino == kept.st_ino;
}

// An export file. The few a program can hold at once live in static storage.
class posixoutputfile final : public outputfile {
public:
    bool inuse() const { return fd_ != free; }
    void take(int fd) {
        fd_ = fd;
        atonce_ = takesatonce(fd);
    }

    ioresult writeall(std::string_view bytes) override { return writefd(fd_, atonce_, bytes); }

    std::error_code truncate(std::uint64_t size) override {
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? std::error_code{} : lasterror();
    }

    std::error_code close() override {
        // The descriptor is released even when close reports an error; retrying would be wrong.
        const int fd = fd_;
        fd_ = closed;
        if (::close(fd) == 0 || errno == EINTR) return {};
        return lasterror();
    }

    void release() noexcept override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = free;
    }

private:
    static constexpr int free = -1;
    static constexpr int closed = -2;  // closed, not yet released
    int fd_ = free;
    bool atonce_ = true;
};

class posixoutputfiles : public outputfiles {
public:
    outputfileptr createstandardoutput(const char* keep, std::error_code& error) override {
        static standardoutputfile file;
        if (isfile(1, keep)) {
            error = platformerror::same_as_userfile;
            return nullptr;
        }
        return outputfileptr(&file);
    }

    outputfileptr create(const char* name, const char* keep, std::error_code& error) override {
        posixoutputfile* slot = slots_.free();
        if (!slot) {
            error = oserror(EMFILE);
            return nullptr;
        }
        // Opened without emptying it, so that it can be compared with the file it must not
        // be; emptied through this same descriptor, so that nothing can change in between.
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = lasterror();
            return nullptr;
        }
        if (isfile(fd, keep)) {
            ::close(fd);
            error = platformerror::same_as_userfile;
            return nullptr;
        }
        struct stat info = {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
            error = lasterror();
            ::close(fd);
            return nullptr;
        }
        slot->take(fd);
        return outputfileptr(slot);
    }

private:
    exportslots<posixoutputfile> slots_;
};

}  // namespace

readfiles& osreadfiles() {
    static posixreadfiles files;
    return files;
}

outputfiles& osoutputfiles() {
    static posixoutputfiles files;
    return files;
}

int osrunerrorcode(int code, ioop op) { return errnorunerrorcode(code, op); }

std::error_code startprocess() {
    if (std::error_code error = fillstandardhandles()) return error;
    if (std::error_code error = setaction(SIGINT, onbreak)) return error;
    if (std::error_code error = catchunlessignored(SIGTERM, onend)) return error;
    if (std::error_code error = catchunlessignored(SIGHUP, onend)) return error;
    // A closed pipe and a file-size limit come back as failed writes (EPIPE, EFBIG).
    if (std::error_code error = setaction(SIGPIPE, SIG_IGN)) return error;
    if (std::error_code error = setaction(SIGXFSZ, SIG_IGN)) return error;
    // Signals held back by whoever started the program would never reach the scan's checks.
    const sigset_t caught = interruptsignals();
    if (::sigprocmask(SIG_UNBLOCK, &caught, nullptr) != 0) return lasterror();
    return {};
}

insource& standardinput() {
    static fdsource open_input(0);
    static closedstream closed_input;
    if (standard_closed[0]) return closed_input;
    return open_input;
}

outsink& standardoutput() {
    static fdsink open_output(1);
    static closedstream closed_output;
    if (standard_closed[1]) return closed_output;
    return open_output;
}

outsink& standarderror() {
    static fdsink open_error(2);
    static closedstream closed_error;
    if (standard_closed[2]) return closed_error;
    return open_error;
}

namespace {

int descriptor(standardstream stream) {
    switch (stream) {
    case standardstream::input: return 0;
    case standardstream::output: return 1;
    default: return 2;
    }
}

// The codeset part of a locale name such as "de_DE.UTF-8@euro".
std::string_view codeset(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    locale.remove_prefix(dot + 1);
    return locale.substr(0, locale.find('@'));
}

// "UTF-8", "utf8" and the like, in any case.
bool namesutf8(std::string_view set) {
    char plain[8] = {};
    std::size_t n = 0;
    for (char c : set) {
        if (c == '-') continue;
        if (n == sizeof plain) return false;
        plain[n++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return std::string_view(plain, n) == "utf8";
}

}  // namespace

bool isterminal(standardstream stream) {
    const int fd = descriptor(stream);
    return !standard_closed[fd] && ::isatty(fd) == 1;
}

bool terminalechoesbreak(standardstream stream) {
    termios settings = {};
    if (!isterminal(stream) || ::tcgetattr(descriptor(stream), &settings) != 0) return false;
    const tcflag_t echoing = ISIG | ECHO | ECHOCTL;
    return (settings.c_lflag & echoing) == echoing;
}

bool utf8locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return namesutf8(codeset(value));
    }
    return false;
}

std::string_view systemnewline() { return "\n"; }

std::string_view describe(std::error_code error, std::span<char> buffer) {
    if (error.category() == platformcategory()) return platformerrortext(static_cast<platformerror>(error.value()));
    if (buffer.empty()) return {};
    // The GNU strerror_r: it returns its text, which need not be in buffer.
    const char* text = ::strerror_r(error.value(), buffer.data(), buffer.size());
    return text ? std::string_view(text) : std::string_view();
}

interruption pendinginterruption() {
    if (end_signal != 0) return interruption::endrequest;
    if (break_flag != 0) return interruption::ctrlbreak;
    return interruption::none;
}

void beginstop(interruption taken) {
    if (taken == interruption::endrequest) {
        taken_end_signal = end_signal;
        end_signal = 0;
        bounded_waits = true;
    } else {
        break_flag = 0;
    }
}

void endbyendrequest() {
    const int signal = taken_end_signal != 0 ? taken_end_signal : SIGTERM;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // not reached: the signal's default action ends the process
}

}  // namespace vorn
