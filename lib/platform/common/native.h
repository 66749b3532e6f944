// What each system's side of the platform layer gives the code both sides share: the calls on
// files and standard handles, in the system's own terms. Only the platform layer includes this.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "io/ioerror.h"
#include "io/stream.h"
#include "platform/stdstreams.h"

namespace vorn::native {

// A file of the system: a descriptor, or a Windows handle.
using handle = std::intptr_t;

// An open file and how it is written: a disk file takes a write at once, a pipe or a terminal
// may make the writer wait.
struct file {
    handle h = -1;
    bool waits = false;
};

// Opens name for reading while other processes may go on reading and writing it.
[[nodiscard]] std::optional<file> openforreading(const char* name, std::error_code& error);
// Reads buffer.size() bytes from offset; the count is smaller only at the end of the file.
ioresult readat(file f, std::uint64_t offset, std::span<std::uint8_t> buffer);
// The size of a regular file, when it can be told.
[[nodiscard]] std::optional<std::uint64_t> filesize(file f);

// Opens name for writing, creating it when it is missing and leaving its bytes as they are.
[[nodiscard]] std::optional<file> openforwriting(const char* name, std::error_code& error);
// Whether the open file is the file named name, reached through any links.
[[nodiscard]] bool samefile(handle opened, const char* name);
// Whether the file is one that can be cut (a disk file, not a device or a pipe).
[[nodiscard]] bool cuttable(file f);
[[nodiscard]] std::error_code cut(file f, std::uint64_t size);
ioresult write(file f, std::string_view bytes);
// Closes the file; the handle is released even when the close reports an error.
[[nodiscard]] std::error_code close(file f);

// The standard handle of a stream, and whether it was closed (or missing) when the program
// started.
[[nodiscard]] handle standardhandle(standardstream stream);
[[nodiscard]] bool closedatstart(standardstream stream);
// The error of a read or a write on a standard handle that was closed at start.
[[nodiscard]] std::error_code notopen();
// The streams of the open standard handles.
insource& openinput();
outsink& openoutput(standardstream stream);

}  // namespace vorn::native
