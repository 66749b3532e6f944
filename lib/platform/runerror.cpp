#include "runerror.h"

#include <cerrno>
#include <cstdio>

namespace vorn {

int runerrorcode(int oserror, ioop op) {
    const bool writing = op == ioop::write || op == ioop::close;
    switch (oserror) {
    case ENOENT:
        return op == ioop::open_existing ? rt_file_not_found : rt_path_not_found;
    case ENOTDIR:
        return rt_path_not_found;
    case EMFILE:
    case ENFILE:
        return rt_too_many_open_files;
    case ENOSPC:
    case EDQUOT:
        return writing ? rt_disk_full : rt_access_denied;
    case EROFS:
        return rt_write_protected;
    case EBADF:
        // A standard stream that was closed when the program started.
        return op == ioop::read ? rt_not_open_for_input : rt_not_open_for_output;
    default:
        return rt_access_denied;
    }
}

std::string runerrormessage(int code, codelocation where) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code, where.segment,
                  where.offset);
    return text;
}

}  // namespace vorn
