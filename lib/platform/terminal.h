// Terminals and the user's locale.
#pragma once

#include <string>
#include <string_view>

#include "platform/stdstreams.h"

namespace vorn {

// Whether the stream is a terminal.
[[nodiscard]] bool isterminal(standardstream stream);

// Whether the file of that name, reached through any links, is a terminal: a device that one
// is, such as /dev/tty, or a standard stream's by a name of it (/dev/stdout).
[[nodiscard]] bool namesterminal(const char* name);

// Whether the terminal of the stream shows "^C" itself when Ctrl-C is pressed.
[[nodiscard]] bool terminalechoesbreak(standardstream stream);

// Whether the user's locale (LC_ALL, LC_CTYPE or LANG, the first that is set) writes UTF-8.
[[nodiscard]] bool utf8locale();

// A text of the command line, in the encoding the system gives it in, as UTF-8: on POSIX
// systems its well-formed UTF-8 as it is and any other byte as U+FFFD; on Windows, from the ANSI
// code page.
[[nodiscard]] std::string argumentutf8(std::string_view text);

}  // namespace vorn
