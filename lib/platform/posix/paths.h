// Paths on POSIX systems, worked out in fixed storage: a path's folder and last part, where its
// symbolic links lead, and the identity of a file as its device and inode.
#pragma once

#include <sys/stat.h>

#include <string_view>
#include <system_error>

#include "platform/common/native.h"

namespace vorn::posix {

// The folder part of a path ("." when it has none) and its last part.
std::string_view folderof(std::string_view path);
std::string_view leafof(std::string_view path);

// The path name finally leads to through its symbolic links, whether a file is there or not;
// false when the links go round or too deep (ELOOP), or a path grows too long.
bool followlinks(const char* name, native::pathname& out, std::error_code& error);

// followlinks, having first walked every link on the way to name, in its folders and in its last
// part: one in a shared folder that is not trusted (see trusted) is refused with
// fileerror::shared_folder, as the system's guard on such links does wherever it is on.
bool followtrustedlinks(const char* name, native::pathname& out, std::error_code& error);

// Whether a folder is shared: sticky, so that each may remove only its own files, and writable by
// others (its group or everyone), as /tmp is.
bool sharedfolder(const struct stat& folder);
// Whether entry, a file or a link in folder, is the runner's to follow or take over: anywhere
// but in a shared folder, and there when the runner or the folder's owner owns it. Anybody else's
// was planted by another user.
bool trusted(const struct stat& folder, const struct stat& entry);
// Whether the file at path, if one is there, may be taken over (see trusted): fileerror::shared_folder
// when it is not.
std::error_code trustedplace(const native::pathname& path);

// The folder part of path (see folderof) as a NUL-terminated path, in storage the next call
// takes again: for a look at the folder made at once. nullptr when it does not fit.
const char* folderpath(std::string_view path);

// The place a path names: its folder's real path, and its last part.
bool placeof(const native::pathname& path, native::pathname& out);

inline bool samestat(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace vorn::posix
