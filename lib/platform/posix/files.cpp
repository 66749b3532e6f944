// Files on POSIX systems: descriptors, positioned reads, and the identity of a file as its
// device and inode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/common/native.h"
#include "platform/posix/errno.h"
#include "platform/posix/waits.h"

namespace vorn::native {

namespace {

int fdof(file f) { return static_cast<int>(f.h); }

}  // namespace

std::optional<file> openforreading(const char* name, std::error_code& error) {
    // O_NONBLOCK keeps a FIFO of that name from blocking the open; it does not change reads of
    // a regular file. POSIX systems take no share locks, so the board may keep writing.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = posix::lasterror();
        return std::nullopt;
    }
    return file{fd, false};
}

ioresult readat(file f, std::uint64_t offset, std::span<std::uint8_t> buffer) {
    ioresult result;
    while (result.count < buffer.size()) {
        const ssize_t n = ::pread(fdof(f), buffer.data() + result.count, buffer.size() - result.count,
                                  static_cast<off_t>(offset + result.count));
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = posix::lasterror();
            return result;
        }
        if (n == 0) break;
        result.count += static_cast<std::size_t>(n);
    }
    return result;
}

std::optional<std::uint64_t> filesize(file f) {
    struct stat info = {};
    if (::fstat(fdof(f), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<file> openforwriting(const char* name, std::error_code& error) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = posix::lasterror();
        return std::nullopt;
    }
    return file{fd, !posix::takesatonce(fd)};
}

bool samefile(handle opened, const char* name) {
    struct stat a = {};
    struct stat b = {};
    return ::fstat(static_cast<int>(opened), &a) == 0 && ::stat(name, &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool cuttable(file f) {
    struct stat info = {};
    return ::fstat(fdof(f), &info) == 0 && S_ISREG(info.st_mode);
}

std::error_code cut(file f, std::uint64_t size) {
    return ::ftruncate(fdof(f), static_cast<off_t>(size)) == 0 ? std::error_code{} : posix::lasterror();
}

ioresult write(file f, std::string_view bytes) { return posix::writefd(fdof(f), !f.waits, bytes); }

std::error_code close(file f) {
    // An interrupted close has still released the descriptor, and its data is not lost.
    if (::close(fdof(f)) == 0 || errno == EINTR) return {};
    return posix::lasterror();
}

}  // namespace vorn::native
