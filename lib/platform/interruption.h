// Ctrl-C and the requests to end (SIGTERM, SIGHUP): what cut the program short, and how it
// stops.
#pragma once

namespace vorn {

// What cut the program short, if anything: Ctrl-C, or a request to end.
enum class interruption { none, ctrlbreak, endrequest };
[[nodiscard]] interruption pendinginterruption();

// Begins the stop that an interruption calls for: the interruption is taken (a new one may
// come), and from here on waits to write are cut short by a new one only, and a wait for a
// reader to take console output lasts about a second at most.
void beginstop(interruption taken);

// Ends the process by the signal that asked it to end, with that signal's default action, so
// that the caller sees how it ended.
[[noreturn]] void endbyendrequest();

// Ends the process as every program ends whose reader went away: by SIGPIPE, with nothing said
// (the shell sees 141); on Windows, with exit status 141 likewise.
[[noreturn]] void endbyreadergone();

}  // namespace vorn
