// The system's errors: their words, and what kind of failure each is.
#pragma once

#include <span>
#include <string_view>
#include <system_error>

namespace vorn {

// The kinds of failure the programs tell apart, whatever the system's own code.
enum class osfailure {
    file_not_found,  // no such file
    path_not_found,  // no such folder on the way to it, or a name that is none
    too_many_open_files,
    no_space,     // the disk is full, or a file passes its size limit
    critical,     // the disk cannot be written at all: write-protected, not ready
    not_open,     // a standard handle that was closed when the program started
    not_a_file,   // a folder where a file was to be read or written
    reader_gone,  // the reader of a pipe has gone away
    no_memory,    // the memory the program asked for is not there
    other,
};

struct oserrorkind {
    osfailure failure = osfailure::other;
    int critical = 0;  // for a critical failure, DOS's number for it: 0 write-protected, 2 not ready, ...
};

// The kind of failure of an error of the system's own (std::system_category) or an errno
// value (std::generic_category); other errors are osfailure::other.
[[nodiscard]] oserrorkind classify(std::error_code error);

// The words for an error, written into buffer when they are the system's; never allocates.
[[nodiscard]] std::string_view describe(std::error_code error, std::span<char> buffer);

}  // namespace vorn
