// The operating system as the programs see it. Every system call of the programs is made in
// this layer's file for the system (posix.cpp); nothing else in the project calls the
// operating system.
#pragma once

#include <span>
#include <string_view>
#include <system_error>

#include "platform/outputfiles.h"
#include "platform/readfiles.h"
#include "platform/runerror.h"
#include "platform/stream.h"

namespace vorn {

// The disk's files: the user file opened read-only and shared, export files created anew.
readfiles& osreadfiles();
outputfiles& osoutputfiles();

// Brings the process up: standard handles that were closed at start are filled from the null
// device, so that no file opened later takes their place, and reads and writes on them fail
// as not open; Ctrl-C sets the break flag, a request to end (SIGTERM, SIGHUP) is taken at the
// next check, and a closed pipe or a file-size limit becomes a failed write instead of a
// signal. Returns the error that kept it from doing so; the program must not go on then.
std::error_code startprocess();

// The standard streams: the console's input and output, and the diagnostics' error stream; or
// streams that fail as not open when the handle was closed at start. A wait on them is cut
// short when Ctrl-C is pressed or the program is asked to end, however the signal falls.
insource& standardinput();
outsink& standardoutput();
outsink& standarderror();

enum class standardstream { input, output, error };

// The run-time error number of one of the system's own error codes (std::system_category):
// an errno value on POSIX, a GetLastError value on Windows.
int osrunerrorcode(int code, ioop op);

// Whether the stream is a terminal.
bool isterminal(standardstream stream);

// Whether the terminal of the stream shows "^C" itself when Ctrl-C is pressed.
bool terminalechoesbreak(standardstream stream);

// Whether the user's locale (LC_ALL, LC_CTYPE or LANG, the first that is set) writes UTF-8.
bool utf8locale();

// The line end of the system's own text files, for help texts and diagnostics.
std::string_view systemnewline();

// The words for an error, written into buffer when they are the system's; never allocates.
std::string_view describe(std::error_code error, std::span<char> buffer);

// What cut the program short, if anything: Ctrl-C, or a request to end.
enum class interruption { none, ctrlbreak, endrequest };
interruption pendinginterruption();

// Begins the stop that an interruption calls for: the interruption is taken (a new one may
// come), and from here on waits to write are cut short by a new one only; after a request to
// end, a wait for a reader to take console output lasts about a second at most.
void beginstop(interruption taken);

// Ends the process by the signal that asked it to end, with that signal's default action, so
// that the caller sees how it ended.
[[noreturn]] void endbyendrequest();

}  // namespace vorn
