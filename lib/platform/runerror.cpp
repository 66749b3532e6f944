/*
 * Turns failed system calls and the platform's own errors into run-time error numbers, message
 * text and the exceptions that stop a program. In throwioerror an interruption leaves as
 * breakrequest or endrequest, and anything else as a runtimeerror whose number runerrorcode picks
 * from the error's category and the operation.
 */
#include "platform/runerror.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/ioerror.h"
#include "platform/os.h"

namespace vorn {

namespace {

class platformerrors : public std::error_category {
public:
    const char* name() const noexcept override { return "vorn"; }
    std::string message(int value) const override {
        return std::string(platformerrortext(static_cast<platformerror>(value)));
    }
};

}  // namespace

std::string_view platformerrortext(platformerror error) {
    switch (error) {
    case platformerror::same_as_userfile:
        return "is the user file itself";
    case platformerror::not_a_number:
        return "not a number";
    case platformerror::userfile_too_short:
        return "too short to hold a user record";
    }
    return "unknown error";
}

const std::error_category& platformcategory() {
    // One object for the whole process: error categories compare by address, and runerrorcode
    // relies on that to recognize these errors.
    static const platformerrors category;
    return category;
}

int errnorunerrorcode(int code, ioop op) {
    // Close counts as writing because a system may report a delayed write failure only then. So
    // ENOSPC gives rt_disk_full on write or close, but rt_access_denied on create.
    const bool writing = op == ioop::write || op == ioop::close;
    switch (code) {
    case ENOENT:
        return op == ioop::open_existing ? rt_file_not_found : rt_path_not_found;
    case ENOTDIR:
        return rt_path_not_found;
    case EMFILE:
    case ENFILE:
        return rt_too_many_open_files;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:  // past the file-size limit: the disk is full as far as this program goes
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

int runerrorcode(std::error_code error, ioop op) {
    // Has to stand before the category check, which would make it rt_access_denied.
    if (error == platformerror::userfile_too_short) return rt_read_short;
    if (error.category() == platformcategory()) return rt_access_denied;
    if (error.category() == std::generic_category()) return errnorunerrorcode(error.value(), op);
    return osrunerrorcode(error.value(), op);
}

void throwinterruption() {
    const interruption taken = pendinginterruption();
    // beginstop is told which interruption was taken before the exception starts to unwind.
    beginstop(taken);
    if (taken == interruption::endrequest) throw endrequest{};
    throw breakrequest{};
}

void throwioerror(std::error_code error, ioop op, codelocation where, std::string_view file) {
    if (isinterrupted(error)) throwinterruption();
    throw runtimeerror{runerrorcode(error, op), where, error, file};
}

runerrortext runerrormessage(int code, codelocation where) {
    char text[runerrortext::capacity + 1];
    const int length = std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", code,
                                     unsigned{where.segment}, unsigned{where.offset});
    // snprintf returns the length the full text needs, or a negative value on failure: a failure
    // gives an empty text, and a longer text is cut to capacity. Code 2 at segment 0x12, offset
    // 0x3F reads "Runtime error 002 at 0012:003F."
    const std::size_t shown = length > 0 ? static_cast<std::size_t>(length) : 0;
    return runerrortext(std::string_view(text, std::min(shown, sizeof text - 1)));
}

}  // namespace vorn
