// Paths on POSIX systems, in fixed storage.
#include "platform/posix/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/posix/errno.h"

namespace vorn::posix {

using native::pathname;

static_assert(native::pathmax >= PATH_MAX, "a path of the system fits a pathname");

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

namespace {

// Whether entry, at path, is trusted in its folder; a folder that cannot be looked at is no
// shared one this program could tell apart.
bool trustedin(const pathname& path, const struct stat& entry) {
    static pathname folder;  // static, as every path here: a small stack
    struct stat info = {};
    if (!folder.assign({folderof(path.view())}) || ::stat(folder.c_str(), &info) != 0) return true;
    return trusted(info, entry);
}

}  // namespace

bool sharedfolder(const struct stat& folder) {
    return S_ISDIR(folder.st_mode) && (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool trusted(const struct stat& folder, const struct stat& entry) {
    return !sharedfolder(folder) || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

std::error_code trustedplace(const pathname& path) {
    struct stat info = {};
    if (::lstat(path.c_str(), &info) != 0 || trustedin(path, info)) return {};
    return fileerror::shared_folder;
}

namespace {

// Every link on the way to name walked, each checked in the folder it lies in: the first refusal.
std::error_code trustedlinks(const char* name) {
    // The part of the path still to walk, and the folder reached so far (no link in it). Each
    // link met is checked in the folder it lies in, then walked in place of its name.
    static pathname rest, reached, part, candidate, next;  // static, as every path here: a small stack
    static std::array<char, native::pathmax> link;
    const std::string_view path(name);
    if (!rest.assign({path}) || !reached.assign({path.starts_with('/') ? "/" : "."})) return oserror(ENAMETOOLONG);
    for (int hops = 0; rest.length > 0;) {
        const std::string_view left = rest.view();
        const std::size_t slash = left.find('/');
        const std::string_view after = slash == std::string_view::npos ? std::string_view() : left.substr(slash + 1);
        if (!part.assign({left.substr(0, slash)}) || !next.assign({after})) return oserror(ENAMETOOLONG);
        rest = next;
        if (part.length == 0 || part.view() == ".") continue;
        const std::string_view base = reached.view();
        if (!candidate.assign({base, base.ends_with('/') ? "" : "/", part.view()})) return oserror(ENAMETOOLONG);
        struct stat info = {};
        if (::lstat(candidate.c_str(), &info) != 0) return {};  // nothing there: no link to follow
        if (!S_ISLNK(info.st_mode)) {
            reached = candidate;
            continue;
        }
        struct stat folder = {};
        if (::stat(reached.c_str(), &folder) == 0 && !trusted(folder, info)) return fileerror::shared_folder;
        if (++hops > 40) return oserror(ELOOP);
        const ssize_t n = ::readlink(candidate.c_str(), link.data(), link.size() - 1);
        if (n < 0) return lasterror();
        const std::string_view to(link.data(), static_cast<std::size_t>(n));
        if (!next.assign({to, rest.length > 0 ? "/" : "", rest.view()})) return oserror(ENAMETOOLONG);
        rest = next;
        if (to.starts_with('/')) reached.assign({"/"});
    }
    return {};
}

}  // namespace

bool followtrustedlinks(const char* name, pathname& out, std::error_code& error) {
    error = trustedlinks(name);
    return !error && followlinks(name, out, error);
}

// The path name finally leads to through its symbolic links, whether a file is there or not;
// false when the links go round or too deep (ELOOP), or a path grows too long.
bool followlinks(const char* name, pathname& out, std::error_code& error) {
    if (!out.assign({name})) {
        error = oserror(ENAMETOOLONG);
        return false;
    }
    for (int hops = 0; hops < 40; ++hops) {  // Linux's own limit
        struct stat info = {};
        if (::lstat(out.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        static std::array<char, native::pathmax> link;  // static, as every path here: a small stack
        const ssize_t n = ::readlink(out.c_str(), link.data(), link.size() - 1);
        if (n < 0) {
            error = lasterror();
            return false;
        }
        const std::string_view to(link.data(), static_cast<std::size_t>(n));
        static pathname next;
        const bool fits = to.starts_with('/') ? next.assign({to}) : next.assign({folderof(out.view()), "/", to});
        if (!fits) {
            error = oserror(ENAMETOOLONG);
            return false;
        }
        out = next;
    }
    error = oserror(ELOOP);
    return false;
}

// The place a path names: its folder's real path, and its last part.
bool placeof(const pathname& path, pathname& out) {
    static pathname folder;
    static std::array<char, PATH_MAX> real;
    if (!folder.assign({folderof(path.view())}) || !::realpath(folder.c_str(), real.data())) return false;
    const std::string_view base(real.data());
    return out.assign({base, base == "/" ? "" : "/", leafof(path.view())});
}

}  // namespace vorn::posix
