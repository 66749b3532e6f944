// Reads and writes on POSIX descriptors that may have to wait: a terminal, a pipe or a socket,
// possibly in non-blocking mode. Every wait is cut short by Ctrl-C or a request to end.
#pragma once

#include <span>
#include <string_view>

#include "io/ioerror.h"

namespace vorn::posix {

// Whether fd takes a write at once: a regular file, a disk or a device such as the null
// device does; a terminal, a pipe or a socket may make the writer wait.
[[nodiscard]] bool takesatonce(int fd);

// The most bytes of whole lines that a write to fd, which may wait, is to take in one piece:
// as much as a pipe has room for now, or at least PIPE_BUF, which a pipe with any room takes
// whole.
[[nodiscard]] std::size_t wholepiece(int fd);

// Writes all of bytes to fd: straight through when it takes writes at once, else in pieces
// that each wait for room first.
ioresult writefd(int fd, bool atonce, std::string_view bytes);

// Reads what fd has, waiting until it has something or its input ends.
ioresult readwaiting(int fd, std::span<char> buffer);

}  // namespace vorn::posix
