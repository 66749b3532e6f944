// The platform layer on POSIX systems: every system call of the programs.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/os.h"
#include "platform/runerror.h"

namespace vorn {

namespace {

volatile std::sig_atomic_t break_flag = 0;

void onbreak(int) { break_flag = 1; }

std::error_code lasterror() { return {errno, std::system_category()}; }

ioresult writefd(int fd, std::string_view bytes) {
    ioresult result;
    while (result.count < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + result.count, bytes.size() - result.count);
        if (n < 0) {
            if (errno == EINTR && !breakpending()) continue;
            result.error = errno == EINTR ? interrupted() : lasterror();
            return result;
        }
        result.count += static_cast<std::size_t>(n);
        if (breakpending() && result.count < bytes.size()) {
            result.error = interrupted();
            return result;
        }
    }
    return result;
}

ioresult readfd(int fd, std::span<char> buffer) {
    for (;;) {
        if (breakpending()) return {0, interrupted()};
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n >= 0) return {static_cast<std::size_t>(n), {}};
        if (errno != EINTR) return {0, lasterror()};
    }
}

class fdsink : public outsink {
public:
    explicit fdsink(int fd) : fd_(fd) {}
    ioresult writeall(std::string_view bytes) override { return writefd(fd_, bytes); }

private:
    int fd_;
};

class fdsource : public insource {
public:
    explicit fdsource(int fd) : fd_(fd) {}
    ioresult readsome(std::span<char> buffer) override { return readfd(fd_, buffer); }

private:
    int fd_;
};

// A standard stream whose handle was closed when the program started.
class closedstream : public insource, public outsink {
public:
    ioresult readsome(std::span<char>) override { return {0, {EBADF, std::system_category()}}; }
    ioresult writeall(std::string_view) override { return {0, {EBADF, std::system_category()}}; }
};

bool standard_closed[2] = {false, false};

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
};

// An export file. The few a program can hold at once live in static storage.
class posixoutputfile final : public outputfile {
public:
    bool inuse() const { return fd_ >= 0; }
    void take(int fd) { fd_ = fd; }

    ioresult writeall(std::string_view bytes) override { return writefd(fd_, bytes); }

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
};

class posixoutputfiles : public outputfiles {
public:
    outputfileptr create(const char* name, std::error_code& error) override {
        posixoutputfile* slot = freeslot();
        if (!slot) {
            error = {EMFILE, std::system_category()};
            return nullptr;
        }
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = lasterror();
            return nullptr;
        }
        slot->take(fd);
        return outputfileptr(slot);
    }

private:
    posixoutputfile* freeslot() {
        for (posixoutputfile& slot : slots_)
            if (!slot.inuse()) return &slot;
        return nullptr;
    }

    std::array<posixoutputfile, 4> slots_;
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

int runerrorcode(std::error_code error, ioop op) {
    if (error.category() != std::system_category()) return rt_access_denied;
    const bool writing = op == ioop::write || op == ioop::close;
    switch (error.value()) {
    case ENOENT:
        return op == ioop::open_existing ? rt_file_not_found : rt_path_not_found;
    case ENOTDIR:
        return rt_path_not_found;
    case EMFILE:
    case ENFILE:
        return rt_too_many_open_files;
    case ENOSPC:
    case EDQUOT:
        return writing ? rt_disk_full : rt_access_denied;
    case EROFS:
        return rt_write_protected;
    case EBADF:
        // A standard stream that was closed when the program started.
        return op == ioop::read ? rt_not_open_for_input : rt_not_open_for_output;
    default:
        return rt_access_denied;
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
void clearbreak() { break_flag = 0; }

}  // namespace vorn
