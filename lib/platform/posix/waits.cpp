// Reads and writes on POSIX descriptors, with the waits that Ctrl-C and a request to end cut
// short.
#include "platform/posix/waits.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/posix/errno.h"
#include "platform/posix/signals.h"

namespace vorn::posix {

namespace {

// The pieces a write that may wait is made in: no more than a pipe takes whole when it has room.
constexpr std::size_t atomicpiece = PIPE_BUF;

// Whether a call failed only because a non-blocking descriptor had no room or no data yet.
bool wouldblock(int error) {
#if EAGAIN != EWOULDBLOCK
    if (error == EWOULDBLOCK) return true;
#endif
    return error == EAGAIN;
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

// Whether fd has room for a write now, asked without waiting.
bool roomnow(int fd) {
    pollfd watched{fd, POLLOUT, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLOUT) != 0;
}

// The bytes the pipe fd takes now without making its writer wait, as far as that can be told:
// 0 where it cannot (not a pipe, or a system that does not say).
std::size_t pipefree(int fd) {
#if defined(F_GETPIPE_SZ) && defined(FIONREAD)
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    int unread = 0;
    if (capacity <= 0 || ::ioctl(fd, FIONREAD, &unread) != 0 || unread < 0 || unread >= capacity) return 0;
    // The pipe keeps its bytes in pages: the page its reader is part way through and the page
    // its last write part filled may hold less than their size. Two pages are left as margin.
    static const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t margin = 2 * static_cast<std::size_t>(page > 0 ? page : 4096);
    const auto room = static_cast<std::size_t>(capacity - unread);
    return room > margin ? room - margin : 0;
#else
    (void)fd;
    return 0;
#endif
}

// Writes each piece only once the stream has room for all of it, so that no write waits with
// the signals held back, and a non-blocking stream is waited for, not failed: a pipe's room is
// known, and a piece that fits it goes in one write; else pieces of PIPE_BUF, which a pipe with
// any room takes whole. Where there is room already, as there mostly is, no wait is begun and
// no signal is held back: the window that closes the race between the check and the wait is
// opened only to wait.
ioresult writewaiting(int fd, std::string_view bytes) {
    ioresult result;
    std::optional<signalwindow> window;
    while (result.count < bytes.size()) {
        if (interruptpending()) {
            result.error = interrupted();
            return result;
        }
        const std::size_t rest = bytes.size() - result.count;
        if (rest > atomicpiece && pipefree(fd) >= rest) {
            const ssize_t n = ::write(fd, bytes.data() + result.count, rest);
            if (n > 0) {
                result.count += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && !wouldblock(errno) && errno != EINTR) {
                result.error = lasterror();
                return result;
            }
        }
        if (!roomnow(fd)) {
            if (!window) window.emplace();
            const int ready = window->wait(fd, POLLOUT);
            if (ready < 0 && errno != EINTR) {
                result.error = lasterror();
                return result;
            }
            if (ready == 0) {
                result.error = std::make_error_code(std::errc::timed_out);
                return result;
            }
            if (ready < 0) continue;
        }
        const std::size_t piece = std::min<std::size_t>(bytes.size() - result.count, atomicpiece);
        const ssize_t n = ::write(fd, bytes.data() + result.count, piece);
        if (n < 0) {
            if (wouldblock(errno) || errno == EINTR) continue;
            result.error = lasterror();
            return result;
        }
        result.count += static_cast<std::size_t>(n);
    }
    return result;
}

}  // namespace

std::size_t wholepiece(int fd) { return std::max(atomicpiece, pipefree(fd)); }

bool takesatonce(int fd) {
    struct stat info = {};
    if (::fstat(fd, &info) != 0) return false;
    return S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || (S_ISCHR(info.st_mode) && !::isatty(fd));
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
        if (!wouldblock(errno) && errno != EINTR) return {0, lasterror()};
    }
}

}  // namespace vorn::posix
