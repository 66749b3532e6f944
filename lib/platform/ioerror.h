// The one error type of the platform layer: std::error_code. An operating-system failure
// carries the system's own code in std::system_category (errno, or GetLastError on Windows);
// a wait cut short by Ctrl-C or by a request to end is std::errc::interrupted; the layer's own
// refusals are platformerror values.
#pragma once

#include <cstddef>
#include <string_view>
#include <system_error>

namespace vorn {

enum class platformerror {
    same_as_userfile = 1,  // an output file that is the user file itself
    not_a_number,          // an answer that is no number
    userfile_too_short,    // a user file that does not hold the start of its first record
};

const std::error_category& platformcategory();

// The words for one of the layer's own errors.
std::string_view platformerrortext(platformerror error);

inline std::error_code make_error_code(platformerror e) { return {static_cast<int>(e), platformcategory()}; }

inline std::error_code interrupted() { return std::make_error_code(std::errc::interrupted); }
inline bool isinterrupted(std::error_code error) { return error == std::errc::interrupted; }

// The outcome of a read or a write: how many bytes moved, and the error that stopped it.
struct ioresult {
    std::size_t count = 0;
    std::error_code error;
};

}  // namespace vorn

template <>
struct std::is_error_code_enum<vorn::platformerror> : std::true_type {};
