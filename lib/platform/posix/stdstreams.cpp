// The standard handles on POSIX systems: descriptors 0, 1 and 2.
#include "platform/posix/stdstreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/common/native.h"
#include "platform/posix/errno.h"
#include "platform/posix/waits.h"

namespace vorn {

namespace {

class fdsink final : public outsink {
public:
    explicit fdsink(int fd) : fd_(fd), atonce_(posix::takesatonce(fd)) {}
    ioresult writeall(std::string_view bytes) override { return posix::writefd(fd_, atonce_, bytes); }
    std::size_t wholepiece() const override { return atonce_ ? 0 : posix::wholepiece(fd_); }
    std::error_code takeback(std::uint64_t count) override { return native::takeback({fd_, !atonce_}, count); }

private:
    int fd_;
    bool atonce_;
};

class fdsource final : public insource {
public:
    explicit fdsource(int fd) : fd_(fd) {}
    ioresult readsome(std::span<char> buffer) override { return posix::readwaiting(fd_, buffer); }

private:
    int fd_;
};

// Which of descriptors 0, 1 and 2 were closed when the program started (and now hold the
// null device); set once at start.
bool closed_at_start[3] = {false, false, false};

int descriptor(standardstream stream) {
    switch (stream) {
        case standardstream::input: return 0;
        case standardstream::output: return 1;
        default: return 2;
    }
}

}  // namespace

namespace posix {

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
        closed_at_start[fd] = true;
    }
    return {};
}

}  // namespace posix

namespace native {

handle standardhandle(standardstream stream) { return descriptor(stream); }
bool closedatstart(standardstream stream) { return closed_at_start[descriptor(stream)]; }
std::error_code notopen() { return posix::oserror(EBADF); }

// The streams of descriptors 0, 1 and 2, one each for the process, as the descriptors are.
insource& openinput() {
    static fdsource input(0);
    return input;
}

outsink& openoutput(standardstream stream) {
    // Each made on first use, when the descriptor is what it stays.
    if (stream == standardstream::output) {
        static fdsink output(1);
        return output;
    }
    static fdsink error(2);
    return error;
}

}  // namespace native

std::string_view systemnewline() { return "\n"; }

}  // namespace vorn
