// The one error type below the programs: std::error_code. An operating-system failure carries
// the system's own code in std::system_category (errno, or GetLastError on Windows); a wait cut
// short by Ctrl-C or by a request to end is std::errc::interrupted; the refusals of the layers
// themselves are codes of categories of their own, each a wordedcategory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace vorn {

// An error category whose words need no allocation, so that a diagnostic can be written while
// the program allocates nothing.
class wordedcategory : public std::error_category {
public:
    [[nodiscard]] virtual std::string_view words(int value) const noexcept = 0;
    std::string message(int value) const override { return std::string(words(value)); }
};

// The files' own refusal: an output file that is the very file it must never be (followed
// through links), such as the input it is made from.
enum class fileerror {
    kept_file = 1,
    // An export that is the regular file standard output writes: console and export would
    // write over each other (-o - puts the export there).
    standard_output,
    // A file of the partial export's name that no run of the program provably left.
    partial_in_the_way,
    // A link or a file of another user in a shared folder (sticky, and others may write it, as
    // /tmp): planted there to aim the export elsewhere, or to be taken over.
    shared_folder,
    // Another run is writing the same export: its partial export is held.
    being_written,
    // The folder where the partial export is made, beside the export, does not let it be made.
    folder_unwritable,
};
const wordedcategory& filecategory();
inline std::error_code make_error_code(fileerror e) { return {static_cast<int>(e), filecategory()}; }

// Conditions that errors of several categories stand for.
enum class iocondition {
    short_read = 1,  // a read delivered less than the data it must hold
};
const std::error_category& ioconditioncategory();
inline std::error_condition make_error_condition(iocondition c) { return {static_cast<int>(c), ioconditioncategory()}; }

inline std::error_code interrupted() { return std::make_error_code(std::errc::interrupted); }
[[nodiscard]] inline bool isinterrupted(std::error_code error) { return error == std::errc::interrupted; }

// The outcome of a read or a write: how many bytes moved, and the error that stopped it.
struct [[nodiscard]] ioresult {
    std::size_t count = 0;
    std::error_code error;
};

}  // namespace vorn

template <>
struct std::is_error_code_enum<vorn::fileerror> : std::true_type {};
template <>
struct std::is_error_condition_enum<vorn::iocondition> : std::true_type {};
