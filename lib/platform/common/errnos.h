// What errno values mean to a program, the same on both systems: POSIX's calls give them, and
// Windows' C run time. Only the platform layer includes this.
#pragma once

#include <cerrno>

#include "platform/oserrors.h"

namespace vorn::native {

inline oserrorkind classifyerrno(int code) {
    switch (code) {
        case ENOENT: return {osfailure::file_not_found};
        case ENOTDIR: return {osfailure::path_not_found};
        case EMFILE:
        case ENFILE: return {osfailure::too_many_open_files};
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:  // past the file-size limit: the disk is full as far as this program goes
            return {osfailure::no_space};
        case EROFS: return {osfailure::critical, 0};  // DOS's write-protected disk
        case EBADF: return {osfailure::not_open};
        case EISDIR: return {osfailure::not_a_file};
        case EPIPE: return {osfailure::reader_gone};
        case ENOMEM: return {osfailure::no_memory};
        default: return {};
    }
}

}  // namespace vorn::native
