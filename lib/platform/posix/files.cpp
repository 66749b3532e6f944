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
#include "platform/posix/waits.h"

namespace vorn::native {

namespace {

int fdof(file f) { return static_cast<int>(f.h); }

static_assert(pathmax >= PATH_MAX, "a path of the system fits a pathname");

// The folder part of a path ("." when it has none) and its last part.
std::string_view folderof(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}
std::string_view leafof(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path name finally leads to through its symbolic links, whether a file is there or not;
// false when the links go round or too deep (ELOOP), or a path grows too long.
bool followlinks(const char* name, pathname& out, std::error_code& error) {
    if (!out.assign({name})) {
        error = posix::oserror(ENAMETOOLONG);
        return false;
    }
    for (int hops = 0; hops < 40; ++hops) {  // Linux's own limit
        struct stat info = {};
        if (::lstat(out.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::array<char, pathmax> link;
        const ssize_t n = ::readlink(out.c_str(), link.data(), link.size() - 1);
        if (n < 0) {
            error = posix::lasterror();
            return false;
        }
        const std::string_view to(link.data(), static_cast<std::size_t>(n));
        pathname next;
        const bool fits = to.starts_with('/') ? next.assign({to}) : next.assign({folderof(out.view()), "/", to});
        if (!fits) {
            error = posix::oserror(ENAMETOOLONG);
            return false;
        }
        out = next;
    }
    error = posix::oserror(ELOOP);
    return false;
}

// The place a path names: its folder's real path, and its last part.
bool placeof(const pathname& path, pathname& out) {
    pathname folder;
    std::array<char, PATH_MAX> real;
    if (!folder.assign({folderof(path.view())}) || !::realpath(folder.c_str(), real.data())) return false;
    const std::string_view base(real.data());
    return out.assign({base, base == "/" ? "" : "/", leafof(path.view())});
}

bool samestat(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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
std::optional<std::uint64_t> changestamp(file f) {
    struct stat info = {};
    if (::fstat(fdof(f), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(info.st_ctim.tv_nsec);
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

bool leadstosame(const char* name, const char* keep) {
    struct stat a = {};
    struct stat b = {};
    if (::stat(name, &a) == 0 && ::stat(keep, &b) == 0 && samestat(a, b)) return true;
    std::error_code ignored;
    pathname to, kept, toplace, keptplace;
    return followlinks(name, to, ignored) && followlinks(keep, kept, ignored) && placeof(to, toplace) &&
           placeof(kept, keptplace) && toplace.view() == keptplace.view();
}

replacing openreplacement(const char* name, std::string_view suffix, replacement& r, std::error_code& error) {
    if (!followlinks(name, r.target, error)) return replacing::failed;
    struct stat old = {};
    const bool exists = ::stat(r.target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return replacing::inplace;
    if (!r.temporary.assign({r.target.view(), suffix})) {
        error = posix::oserror(ENAMETOOLONG);
        return replacing::failed;
    }
    constexpr int newfile = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(r.temporary.c_str(), newfile, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left by a run that died, unless another run holds it locked as it writes it. A link
        // of that name is nobody's replacement: it is removed, never followed.
        const int other = ::open(r.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (other >= 0) {
            const bool busy = ::flock(other, LOCK_EX | LOCK_NB) != 0;
            ::close(other);
            if (busy) {
                error = posix::oserror(EBUSY);
                return replacing::failed;
            }
        }
        ::unlink(r.temporary.c_str());
        fd = ::open(r.temporary.c_str(), newfile, 0666);
    }
    if (fd < 0) {
        error = posix::lasterror();
        return replacing::failed;
    }
    r.f = file{fd, false};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (exists && ::fchmod(fd, old.st_mode & 07777) != 0)) {
        error = posix::lasterror();
        abandonreplacement(r);
        return replacing::failed;
    }
    return replacing::opened;
}

namespace {

// Whether the replacement's temporary name still names its file: another run may have taken
// the name for a leftover and put a file of its own there.
bool stillours(const replacement& r) {
    struct stat named = {};
    struct stat held = {};
    return ::lstat(r.temporary.c_str(), &named) == 0 && ::fstat(fdof(r.f), &held) == 0 && samestat(named, held);
}

}  // namespace

std::error_code commitreplacement(replacement& r) {
    std::error_code error;
    if (!stillours(r)) {
        error = posix::oserror(EBUSY);
    } else if (::fsync(fdof(r.f)) != 0 || ::rename(r.temporary.c_str(), r.target.c_str()) != 0) {
        error = posix::lasterror();
    }
    if (error) {
        abandonreplacement(r);
        return error;
    }
    // The rename itself reaches the disk with the folder; a file system that cannot sync a
    // folder has nothing to lose by it.
    pathname folder;
    if (folder.assign({folderof(r.target.view())})) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
    }
    return close(r.f);
}

void abandonreplacement(replacement& r) noexcept {
    if (stillours(r)) ::unlink(r.temporary.c_str());
    (void)close(r.f);
}

bool cuttable(file f) {
    struct stat info = {};
    return ::fstat(fdof(f), &info) == 0 && S_ISREG(info.st_mode);
}

std::error_code cut(file f, std::uint64_t size) {
    return ::ftruncate(fdof(f), static_cast<off_t>(size)) == 0 ? std::error_code{} : posix::lasterror();
}

ioresult write(file f, std::string_view bytes) { return posix::writefd(fdof(f), !f.waits, bytes); }

std::size_t waitingpiece(file f) { return posix::wholepiece(fdof(f)); }

std::error_code close(file f) {
    // An interrupted close has still released the descriptor, and its data is not lost.
    if (::close(fdof(f)) == 0 || errno == EINTR) return {};
    return posix::lasterror();
}

}  // namespace vorn::native
