// Reads and writes on POSIX descriptors, with the waits that Ctrl-C and a request to end cut
// short.
#include "platform/posix/waits.h"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/posix/errno.h"
#include "platform/posix/signals.h"

namespace vorn::posix {

const std::size_t waitingpiece = PIPE_BUF;

namespace {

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

// Writes in pieces of PIPE_BUF, each only once the stream has room for it, so that no write
// waits with the signals held back, and a non-blocking stream is waited for, not failed. Where
// there is room already, as there mostly is, no wait is begun and no signal is held back: the
// window that closes the race between the check and the wait is opened only to wait.
ioresult writewaiting(int fd, std::string_view bytes) {
    ioresult result;
    std::optional<signalwindow> window;
    while (result.count < bytes.size()) {
        if (interruptpending()) {
            result.error = interrupted();
            return result;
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
        const std::size_t piece = std::min<std::size_t>(bytes.size() - result.count, waitingpiece);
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
