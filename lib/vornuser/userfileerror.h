// The user file library's own errors.
#pragma once

#include <system_error>

#include "io/ioerror.h"

namespace vorn {

enum class userfileerror {
    // The file opened, but holds less than the start of record 0, which tells the stride. It
    // stands for iocondition::short_read.
    too_short = 1,
    // A read from the file ended before the size it had when it was opened, or before the size
    // it has after, or it was found shorter meanwhile: the board was rewriting it, and what was
    // read is a part or a mix.
    shortened,
    // A record read again and again for the settling time never read the same twice after
    // any write under way had ended.
    unsettled,
    // The file grew while it was read faster than a board adds users: it was being written back.
    grew,
    // A scan read fewer users than the file held at a look earlier in the same run.
    fewer,
    // The file never stayed unchanged for the quiet time before the run's time to try was out.
    unquiet,
};
const wordedcategory& userfilecategory();
inline std::error_code make_error_code(userfileerror e) { return {static_cast<int>(e), userfilecategory()}; }

}  // namespace vorn

template <>
struct std::is_error_code_enum<vorn::userfileerror> : std::true_type {};
