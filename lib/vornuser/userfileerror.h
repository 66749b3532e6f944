// The user file library's own errors.
#pragma once

#include <system_error>

#include "io/ioerror.h"

namespace vorn {

enum class userfileerror {
    // The file opened, but holds less than the start of record 0, which tells the stride. It
    // stands for iocondition::short_read.
    too_short = 1,
};
const wordedcategory& userfilecategory();
inline std::error_code make_error_code(userfileerror e) { return {static_cast<int>(e), userfilecategory()}; }

}  // namespace vorn

template <>
struct std::is_error_code_enum<vorn::userfileerror> : std::true_type {};
