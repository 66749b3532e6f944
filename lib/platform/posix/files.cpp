// Files on POSIX systems: descriptors, positioned reads, and the identity of a file as its
// device and inode.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/common/native.h"
#include "platform/posix/errno.h"
#include "platform/posix/paths.h"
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

// A write to a file holds its inode's lock from its first byte to its last, while a read takes
// no lock: a read meanwhile can see a record half written. Asking where the file's data lies
// (SEEK_DATA) takes that lock on ext4 and tmpfs, and so waits for the write under way to end.
// Elsewhere it may not wait; then the reader's two reads of every record are what holds.
void awaitwrites(file f) { (void)::lseek(fdof(f), 0, SEEK_DATA); }

// The status-change time, which every write(2) sets under the inode's lock before it copies a
// byte. Since Linux 6.13 ext4, xfs, btrfs and tmpfs give it in fine grain once it has been
// asked for, so that a write after a look always shows; elsewhere a write within the same
// clock tick may leave it as it was.
std::optional<std::uint64_t> changestamp(file f) { return lookat(f).stamp; }

std::optional<std::uint64_t> filesize(file f) { return lookat(f).size; }

filelook lookat(file f) {
    struct stat info = {};
    if (::fstat(fdof(f), &info) != 0) return {};
    const std::uint64_t stamp = static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1000000000u +
                                static_cast<std::uint64_t>(info.st_ctim.tv_nsec);
    if (!S_ISREG(info.st_mode)) return {std::nullopt, stamp};
    return {static_cast<std::uint64_t>(info.st_size), stamp};
}

namespace {

// Whether the file opened as fd, which the path to names, may be written: anywhere but in a
// shared folder, and there only when it is still the file of that name (no link put in its
// place meanwhile) and trusted.
bool trustedopen(int fd, const pathname& to) {
    struct stat folderinfo = {};
    const char* folder = posix::folderpath(to.view());
    if (!folder || ::stat(folder, &folderinfo) != 0 || !posix::sharedfolder(folderinfo)) return true;
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 && ::lstat(to.c_str(), &named) == 0 && posix::samestat(opened, named) &&
           posix::trusted(folderinfo, opened);
}

}  // namespace

std::optional<file> openforwriting(const char* name, std::error_code& error) {
    // Another user's link or file in a shared folder is neither followed nor written, whatever
    // the system's own guards; the file is not emptied here, so a refusal leaves it as it was.
    static pathname to;
    if (!posix::followtrustedlinks(name, to, error)) return std::nullopt;
    if ((error = posix::trustedplace(to))) return std::nullopt;
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = posix::lasterror();
        return std::nullopt;
    }
    if (!trustedopen(fd, to)) {
        ::close(fd);
        error = fileerror::shared_folder;
        return std::nullopt;
    }
    return file{fd, !posix::takesatonce(fd)};
}

bool samefile(handle opened, const char* name) {
    struct stat a = {};
    struct stat b = {};
    return ::fstat(static_cast<int>(opened), &a) == 0 && ::stat(name, &b) == 0 && posix::samestat(a, b);
}

bool isstandardoutputfile(handle opened) {
    struct stat a = {};
    struct stat b = {};
    return ::fstat(static_cast<int>(opened), &a) == 0 && S_ISREG(a.st_mode) && ::fstat(STDOUT_FILENO, &b) == 0 &&
           posix::samestat(a, b);
}

bool leadstosame(const char* name, const char* keep) {
    struct stat a = {};
    struct stat b = {};
    // Two files that are there are one place only where they are one file.
    if (::stat(name, &a) == 0 && ::stat(keep, &b) == 0) return posix::samestat(a, b);
    std::error_code ignored;
    static pathname to, kept, toplace, keptplace;  // static: the stack stays small
    return posix::followlinks(name, to, ignored) && posix::followlinks(keep, kept, ignored) &&
           posix::placeof(to, toplace) && posix::placeof(kept, keptplace) && toplace.view() == keptplace.view();
}

bool cuttable(file f) {
    struct stat info = {};
    return ::fstat(fdof(f), &info) == 0 && S_ISREG(info.st_mode);
}

std::error_code cut(file f, std::uint64_t size) {
    return ::ftruncate(fdof(f), static_cast<off_t>(size)) == 0 ? std::error_code{} : posix::lasterror();
}

ioresult write(file f, std::string_view bytes) { return posix::writefd(fdof(f), !f.waits, bytes); }

std::error_code writeat(file f, std::uint64_t offset, std::string_view bytes) {
    if (!cuttable(f)) return std::make_error_code(std::errc::not_supported);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fdof(f), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? posix::lasterror() : std::make_error_code(std::errc::io_error);
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::size_t waitingpiece(file f) { return posix::wholepiece(fdof(f)); }

std::error_code close(file f) {
    // An interrupted close has still released the descriptor, and its data is not lost.
    if (::close(fdof(f)) == 0 || errno == EINTR) return {};
    return posix::lasterror();
}

}  // namespace vorn::native
