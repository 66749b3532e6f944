#include "osfile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace vorn {

namespace {

volatile std::sig_atomic_t break_flag = 0;

void onbreak(int) { break_flag = 1; }

// A stream whose handle was closed when the program started.
class closedstream : public insource, public outsink {
public:
    int readsome(std::span<char>, std::size_t& got) override {
        got = 0;
        return EBADF;
    }
    int writeall(std::string_view, std::size_t& written) override {
        written = 0;
        return EBADF;
    }
};

bool standard_closed[2] = {false, false};

class osreadfileset : public readfiles {
public:
    int open(const char* name, int& handle) override {
        // O_NONBLOCK keeps a FIFO of that name from blocking the open; it does not change
        // reads of a regular file. Linux takes no share locks, so the board may keep writing.
        int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return errno;
        handle = fd;
        return 0;
    }

    int readat(int handle, std::uint64_t offset, std::span<std::uint8_t> buffer,
               std::size_t& got) override {
        got = 0;
        while (got < buffer.size()) {
            ssize_t n = ::pread(handle, buffer.data() + got, buffer.size() - got,
                                static_cast<off_t>(offset + got));
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        return 0;
    }

    void close(int handle) override { ::close(handle); }
};

}  // namespace

readfiles& osreadfiles() {
    static osreadfileset files;
    return files;
}

int createfile(const char* name, int& handle) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    handle = fd;
    return 0;
}

int closefile(int handle) {
    // Linux releases the handle even when close reports an error; retrying would be wrong.
    return ::close(handle) == 0 || errno == EINTR ? 0 : errno;
}

int fdsink::writeall(std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(handle_, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR && !breakpending()) continue;
            return errno;
        }
        written += static_cast<std::size_t>(n);
        if (breakpending() && written < bytes.size()) return EINTR;
    }
    return 0;
}

int fdsource::readsome(std::span<char> buffer, std::size_t& got) {
    got = 0;
    for (;;) {
        if (breakpending()) return EINTR;
        ssize_t n = ::read(handle_, buffer.data(), buffer.size());
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

void startprocess() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open returns the lowest free handle, which is this one.
            ::open("/dev/null", O_RDWR);
            if (fd < 2) standard_closed[fd] = true;
        }
    }

    struct sigaction action = {};
    action.sa_handler = onbreak;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait for input must end when Ctrl-C is pressed
    ::sigaction(SIGINT, &action, nullptr);

    ::signal(SIGPIPE, SIG_IGN);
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

bool breakpending() { return break_flag != 0; }
void requestbreak() { break_flag = 1; }
void clearbreak() { break_flag = 0; }

}  // namespace vorn
