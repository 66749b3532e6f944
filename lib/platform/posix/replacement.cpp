// An export replaced whole on POSIX systems. The export's links are followed once and its
// folder opened once; from then on everything happens inside that open folder, by the names
// in it, so that no link swapped in meanwhile can lead anywhere else. In a shared folder (sticky,
// others may write it) another user's link is not followed and another user's file not taken
// over. The partial export is made unnamed where the file system can, locked and marked, and
// only then given its name, so that every file of that name is provably a run's; it is closed
// before it takes the export's name, so that every failure of its data comes before. Just
// before the rename the name it takes is checked once more not to be the user file.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "base/decimal.h"
#include "base/spanwriter.h"
#include "platform/common/native.h"
#include "platform/posix/errno.h"
#include "platform/posix/paths.h"

namespace vorn::native {

namespace {

int fdof(file f) { return static_cast<int>(f.h); }
int folderof(const replacement& r) { return static_cast<int>(r.folder); }

// The mark a partial export carries while it is written, where the file system keeps
// extended attributes: the proof that a file of that name was left by a run that died.
constexpr const char* partialmark = "user.vorn.partial";
// A partial export is written with these permissions, and given its final ones when whole.
constexpr mode_t partialmode = 0600;

// The name of the partial export beside leaf: leaf and the suffix, or, where that passes the
// file-name limit, as much of leaf as fits, a tilde and the 16 hexadecimal digits of leaf's
// hash, and the suffix, so that every export name has a partial name of its own.
bool partialname(std::string_view leaf, std::string_view suffix, pathname& out) {
    constexpr std::size_t namemax = NAME_MAX;
    if (leaf.size() + suffix.size() <= namemax) return out.assign({leaf, suffix});
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (char c : leaf) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    std::array<char, 17> digits{};
    digits[0] = '~';
    for (std::size_t i = 0; i < 16; ++i) digits[16 - i] = "0123456789abcdef"[(hash >> (4 * i)) & 15];
    const std::string_view tag(digits.data(), digits.size());
    if (suffix.size() + tag.size() >= namemax) return false;
    return out.assign({leaf.substr(0, namemax - suffix.size() - tag.size()), tag, suffix});
}

// Whether leaf in the open folder is the file keep leads to, or where it would be: the same
// file by identity, or, while keep is not there, the same folder and name.
bool iskept(int folder, const char* leaf, const char* keep) {
    if (!keep) return false;
    struct stat kept = {};
    struct stat named = {};
    if (::stat(keep, &kept) == 0)
        return ::fstatat(folder, leaf, &named, AT_SYMLINK_NOFOLLOW) == 0 && posix::samestat(kept, named);
    std::error_code ignored;
    static pathname to;  // static, as every path here: the stack stays small
    if (!posix::followlinks(keep, to, ignored)) return false;
    struct stat here = {};
    struct stat there = {};
    const char* keptfolder = posix::folderpath(to.view());
    return keptfolder && ::stat(keptfolder, &there) == 0 && ::fstat(folder, &here) == 0 &&
           posix::samestat(here, there) && posix::leafof(to.view()) == leaf;
}

// Whether some process holds a lock on the open file: by flock, or by a POSIX record lock
// (of a process, or of an open file description).
bool locked(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return true;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
#ifdef F_OFD_GETLK
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK) return true;
    probe.l_type = F_WRLCK;
#endif
    return ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// Whether the file of the temporary name is provably a partial export a run that died left: a
// regular file of this user, one link, not the user file, and carrying the mark; where the file
// system keeps no extended attributes, with the permissions a partial is written with in its
// place. (The caller holds it locked.)
bool leftover(int folder, const char* name, const char* keep, int fd) {
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != ::geteuid() ||
        iskept(folder, name, keep))
        return false;
    char mark = 0;
    if (::fgetxattr(fd, partialmark, &mark, 1) == 1) return true;
    return errno == ENOTSUP && (info.st_mode & 07777) == partialmode;
}

// Removes the file of the temporary name when it is provably a leftover; the error says why not.
std::error_code removeleftover(const replacement& r) {
    const int other = ::openat(folderof(r), r.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (other < 0) return errno == ENOENT ? std::error_code{} : make_error_code(fileerror::partial_in_the_way);
    std::error_code error;
    struct stat held = {};
    struct stat named = {};
    if (locked(other)) {
        error = fileerror::being_written;  // or some process holds it
    } else if (!leftover(folderof(r), r.temporary.c_str(), r.keep, other) || ::fstat(other, &held) != 0 ||
               ::fstatat(folderof(r), r.temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
               !posix::samestat(held, named) || ::unlinkat(folderof(r), r.temporary.c_str(), 0) != 0) {
        // Not provably a leftover, or no longer the file that was looked at.
        error = fileerror::partial_in_the_way;
    }
    ::close(other);
    return error;
}

// Locks the new partial export against other runs, by both kinds of lock, and marks it, where
// the file system keeps extended attributes, and by its permissions. Errno set on false.
bool lockandmark(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
#ifdef F_OFD_SETLK
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) return false;
#endif
    if (::fsetxattr(fd, partialmark, "1", 1, 0) != 0 && errno != ENOTSUP) return false;
    return ::fchmod(fd, partialmode) == 0;  // whatever the umask
}

// Gives the unnamed file fd its name in the open folder; errno set on false (EEXIST where the
// name is taken).
bool linkin(int folder, int fd, const char* name) {
    std::array<char, 32> self{};
    spanwriter path(self);
    mustfit(path.put("/proc/self/fd/") && path.put(decimal(fd)));
    if (::linkat(AT_FDCWD, self.data(), folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    // No /proc: a process that may link by descriptor (root) still can.
    return ::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0;
}

// The partial export made unnamed, locked and marked, and then named: its descriptor. -1 with
// error set where that fails; -1 with no error where the file system cannot make an unnamed file,
// or the process cannot name one (no /proc, and no right to link by descriptor).
int makeunnamed(replacement& r, std::error_code& error) {
#ifdef O_TMPFILE
    const int fd = ::openat(folderof(r), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, partialmode);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) error = posix::lasterror();
        return -1;
    }
    if (!lockandmark(fd)) {
        error = posix::lasterror();
        ::close(fd);
        return -1;
    }
    bool named = linkin(folderof(r), fd, r.temporary.c_str());
    if (!named && errno == EEXIST) {
        error = removeleftover(r);
        named = !error && linkin(folderof(r), fd, r.temporary.c_str());
        if (!named && !error) error = posix::lasterror();
    }
    if (named) return fd;
    ::close(fd);
    return -1;
#else
    (void)r;
    (void)error;
    return -1;
#endif
}

// Makes the partial export: unnamed first (makeunnamed), or, where that cannot be, named at once
// and then locked and marked. -1, with error set, where it cannot be made; a leftover of a run
// that died in its way is removed first.
int makepartial(replacement& r, std::error_code& error) {
    int fd = makeunnamed(r, error);
    if (fd >= 0 || error) return fd;
    // Named from the start: a run killed before its mark leaves a file the next must refuse.
    constexpr int newfile = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    fd = ::openat(folderof(r), r.temporary.c_str(), newfile, partialmode);
    if (fd < 0 && errno == EEXIST) {
        if ((error = removeleftover(r))) return -1;
        fd = ::openat(folderof(r), r.temporary.c_str(), newfile, partialmode);
    }
    if (fd < 0) {
        error = posix::lasterror();
        return -1;
    }
    if (!lockandmark(fd)) {
        error = posix::lasterror();
        ::unlinkat(folderof(r), r.temporary.c_str(), 0);
        ::close(fd);
        return -1;
    }
    return fd;
}

void closefolder(replacement& r) {
    if (r.folder >= 0) ::close(folderof(r));
    r.folder = -1;
}

// The extended attributes of an old export copied to its replacement, its access control list
// among them; static, as they can take 64 KiB each.
std::array<char, 65536> attributenames;
std::array<char, 65536> attributevalue;

void copyattributes(int from, int to) {
    const ssize_t listed = ::flistxattr(from, attributenames.data(), attributenames.size());
    for (ssize_t at = 0; at < listed;) {
        const char* name = attributenames.data() + at;
        const std::string_view view(name);
        at += static_cast<ssize_t>(view.size()) + 1;
        if (view == partialmark) continue;
        const ssize_t size = ::fgetxattr(from, name, attributevalue.data(), attributevalue.size());
        if (size >= 0) (void)::fsetxattr(to, name, attributevalue.data(), static_cast<std::size_t>(size), 0);
    }
}

// Gives the replacement what the file it replaces had: owner and group where the caller may
// set them, permissions, and extended attributes; a new export gets the permissions the umask
// leaves of 0666. The mark stays until the replacement has taken its name. Refused where the
// old file is another user's in a shared folder, or where the permissions cannot be given.
std::error_code takeoldattributes(replacement& r) {
    const int fd = fdof(r.f);
    const int old = ::openat(folderof(r), r.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    struct stat folder = {};
    std::error_code error;
    if (old >= 0 && ::fstat(old, &info) == 0 && S_ISREG(info.st_mode)) {
        if (::fstat(folderof(r), &folder) != 0 || !posix::trusted(folder, info)) {
            error = fileerror::shared_folder;
        } else {
            (void)::fchown(fd, info.st_uid, info.st_gid);
            if (::fchmod(fd, info.st_mode & 07777) != 0) error = posix::lasterror();
            if (!error) copyattributes(old, fd);
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) error = posix::lasterror();
    }
    if (old >= 0) ::close(old);
    return error;
}

// Whether the replacement's temporary name still names its file: nobody took the name.
bool stillours(const replacement& r) {
    struct stat named = {};
    struct stat held = {};
    return ::fstatat(folderof(r), r.temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fdof(r.f), &held) == 0 && posix::samestat(named, held);
}

// Opens the folder of the file name leads to, with the last part of that file's path.
std::error_code openfolder(const pathname& to, replacement& r) {
    const char* folder = posix::folderpath(to.view());
    if (!folder || !r.target.assign({posix::leafof(to.view())})) return posix::oserror(ENAMETOOLONG);
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return posix::lasterror();
    r.folder = fd;
    return {};
}

// Checks the file the replacement is to take the place of, in the open folder.
std::error_code checktarget(const replacement& r, bool& exists) {
    struct stat old = {};
    exists = ::fstatat(folderof(r), r.target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (iskept(folderof(r), r.target.c_str(), r.keep)) return fileerror::kept_file;
    if (!exists) return {};
    struct stat folder = {};
    if (::fstat(folderof(r), &folder) == 0 && !posix::trusted(folder, old)) return fileerror::shared_folder;
    if (S_ISLNK(old.st_mode)) return posix::oserror(ELOOP);  // a link put there since it was followed
    if (!S_ISREG(old.st_mode)) return posix::oserror(EISDIR);
    struct stat output = {};
    if (::fstat(STDOUT_FILENO, &output) == 0 && posix::samestat(old, output)) return fileerror::standard_output;
    // Refused where the dialogue would be refused to write it in place.
    if (::faccessat(folderof(r), r.target.c_str(), W_OK, AT_EACCESS) != 0) return posix::lasterror();
    return {};
}

}  // namespace

replacing openreplacement(const char* name, std::string_view suffix, const char* keep, replacement& r,
                          std::error_code& error) {
    static pathname to;
    if (!posix::followtrustedlinks(name, to, error)) return replacing::failed;
    // A device, a pipe or a folder is written in place, by whatever name it is reached.
    struct stat named = {};
    if (::stat(name, &named) == 0 && !S_ISREG(named.st_mode)) return replacing::inplace;
    r.keep = keep;
    bool exists = false;
    error = openfolder(to, r);
    if (!error) error = checktarget(r, exists);
    if (!error && !partialname(r.target.view(), suffix, r.temporary)) error = posix::oserror(ENAMETOOLONG);
    int fd = -1;
    if (!error) {
        fd = makepartial(r, error);
        // The part is the first file made in the folder: a refusal is the folder's.
        if (error == std::errc::permission_denied || error == std::errc::read_only_file_system)
            error = fileerror::folder_unwritable;
    }
    if (fd < 0) {
        closefolder(r);
        return replacing::failed;
    }
    r.f = file{fd, false};
    return replacing::opened;
}

namespace {

// Makes the replacement durable, gives it the old file's attributes, closes its data (the file
// then held by a second descriptor, for the mark and for an abandonment), and renames it over its
// target; the first failure.
std::error_code renameover(replacement& r) {
    if (!stillours(r)) return fileerror::being_written;
    if (::fsync(fdof(r.f)) != 0) return posix::lasterror();
    if (std::error_code error = takeoldattributes(r)) return error;
    const int kept = ::fcntl(fdof(r.f), F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return posix::lasterror();
    const std::error_code closed = close(r.f);
    r.f.h = kept;
    if (closed) return closed;
    if (iskept(folderof(r), r.target.c_str(), r.keep)) return fileerror::kept_file;
    if (::renameat(folderof(r), r.temporary.c_str(), folderof(r), r.target.c_str()) != 0) return posix::lasterror();
    return {};
}

}  // namespace

std::error_code commitreplacement(replacement& r) {
    // The data is closed before the replacement takes the export's name, its failures with it.
    if (std::error_code error = renameover(r)) {
        abandonreplacement(r);
        return error;
    }
    (void)::fremovexattr(fdof(r.f), partialmark);  // the export's now: a mark left over is only a name
    // The rename itself reaches the disk with the folder; a file system that cannot sync a
    // folder has nothing to lose by it. A sync that fails leaves the new export in place, but
    // perhaps not on the disk: the run's error all the same.
    std::error_code error;
    if (::fsync(folderof(r)) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS) error = posix::lasterror();
    (void)close(r.f);
    r.f.h = -1;
    closefolder(r);
    return error;
}

void startwriteback(file f, std::uint64_t offset, std::uint64_t length, std::uint64_t earlier) noexcept {
#if defined(__linux__)
    (void)::sync_file_range(fdof(f), static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    if (earlier < offset) {
        (void)::sync_file_range(fdof(f), static_cast<off_t>(earlier), static_cast<off_t>(offset - earlier),
                                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
#else
    (void)f;
    (void)offset;
    (void)length;
    (void)earlier;
#endif
}

void abandonreplacement(replacement& r) noexcept {
    if (r.folder >= 0 && stillours(r)) ::unlinkat(folderof(r), r.temporary.c_str(), 0);
    (void)close(r.f);
    closefolder(r);
}

}  // namespace vorn::native
