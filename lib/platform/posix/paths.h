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

// The place a path names: its folder's real path, and its last part.
bool placeof(const native::pathname& path, native::pathname& out);

inline bool samestat(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace vorn::posix
