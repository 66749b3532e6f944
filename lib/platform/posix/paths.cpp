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

const char* folderpath(std::string_view path) {
    // One for every look at a folder: static, as every path here, for a small stack, and one, so
    // that the looks touch one page of memory, not one each.
    static pathname folder;
    return folder.assign({folderof(path)}) ? folder.c_str() : nullptr;
}

namespace {

// What a link holds, as the walks read it one link at a time: static, as every path here.
std::array<char, native::pathmax> linktext;

// Whether entry, at path, is trusted in its folder; a folder that cannot be looked at is no
// shared one this program could tell apart.
bool trustedin(const pathname& path, const struct stat& entry) {
    struct stat info = {};
    const char* folder = folderpath(path.view());
    if (!folder || ::stat(folder, &info) != 0) return true;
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
    static pathname rest, reached, candidate;  // static, as every path here: a small stack
    std::array<char, native::pathmax>& link = linktext;
    const std::string_view path(name);
    if (!rest.assign({path}) || !reached.assign({path.starts_with('/') ? "/" : "."})) return oserror(ENAMETOOLONG);
    // Takes the first part off the path still to walk, in place.
    const auto walked = [](std::size_t slash) {
        const std::size_t from = slash == std::string_view::npos ? rest.length : slash + 1;
        std::copy(rest.text.begin() + static_cast<std::ptrdiff_t>(from),
                  rest.text.begin() + static_cast<std::ptrdiff_t>(rest.length) + 1, rest.text.begin());
        rest.length -= from;
    };
    for (int hops = 0; rest.length > 0;) {
        const std::string_view left = rest.view();
        const std::size_t slash = left.find('/');
        const std::string_view part = left.substr(0, slash);
        if (part.empty() || part == ".") {
            walked(slash);
            continue;
        }
        const std::string_view base = reached.view();
        if (!candidate.assign({base, base.ends_with('/') ? "" : "/", part})) return oserror(ENAMETOOLONG);
        walked(slash);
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
        // The link's path, then what was left to walk; put together where the candidate was.
        if (!candidate.assign({to, rest.length > 0 ? "/" : "", rest.view()})) return oserror(ENAMETOOLONG);
        rest = candidate;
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
        std::array<char, native::pathmax>& link = linktext;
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
    static std::array<char, PATH_MAX> real;
    const char* folder = folderpath(path.view());
    if (!folder || !::realpath(folder, real.data())) return false;
    const std::string_view base(real.data());
    return out.assign({base, base == "/" ? "" : "/", leafof(path.view())});
}

}  // namespace vorn::posix
