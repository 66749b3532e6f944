// Run-time errors: the stops a failed console or file operation makes (their numbers in
// exitcodes.h), where the failure happened, and the message the stop writes.
#pragma once

#include <cstdint>
#include <string_view>
#include <system_error>

#include "base/shortstring.h"
#include "io/ioerror.h"
#include "runtime/exitcodes.h"

namespace vorn {

// The run time's own errors.
enum class runerrc {
    same_as_userfile = 1,  // an export that is the user file itself
    not_a_number,          // an answer that is no number
};
const wordedcategory& runcategory();
inline std::error_code make_error_code(runerrc e) { return {static_cast<int>(e), runcategory()}; }

// Where a run-time error happened, shown as "SSSS:OOOO": the segment names the file or stream,
// the offset the operation.
struct codelocation {
    std::uint16_t segment;
    std::uint16_t offset;
};

namespace at {
inline constexpr std::uint16_t console_output = 0x0001;
inline constexpr std::uint16_t console_input = 0x0002;
inline constexpr std::uint16_t export_file = 0x0003;
inline constexpr std::uint16_t startup = 0x0004;    // the process itself, as it comes up
inline constexpr std::uint16_t user_file = 0x0005;  // the user file of a run that asks nothing
inline constexpr std::uint16_t memory = 0x0006;     // the program's own memory

inline constexpr std::uint16_t open = 0x0010;  // an open, or a create
inline constexpr std::uint16_t write = 0x0020;
inline constexpr std::uint16_t read = 0x0030;
inline constexpr std::uint16_t number = 0x0040;
inline constexpr std::uint16_t close = 0x0050;
inline constexpr std::uint16_t allocate = 0x0060;
}  // namespace at

// Thrown by the console and the export file when an operation fails; the program's outer
// frame turns it into the run-time error stop. cause and file say it in words.
struct runtimeerror {
    int code;
    codelocation where;
    std::error_code cause;
    std::string_view file;
};

// Thrown when Ctrl-C was pressed; the outer frame ends the program with exit code 255.
struct breakrequest {};

// Thrown when the program was asked to end (SIGTERM, SIGHUP); the outer frame writes out what
// it can and ends the program by that signal.
struct endrequest {};

// Thrown when the reader of a pipe the program writes has gone away; the outer frame ends the
// program at once, saying nothing, as SIGPIPE ends every program in its place.
struct readergone {};

// Throws breakrequest or endrequest for the interruption that is pending, and begins its stop.
[[noreturn]] void throwinterruption();

// Throws what a failed operation on file stops the program with: the interruption when the
// operation was cut short, readergone when its reader went away, else runtimeerror with the
// error's number at where.
[[noreturn]] void throwioerror(std::error_code error, ioop op, codelocation where, std::string_view file);

// "Runtime error NNN at SSSS:OOOO." followed by CR LF.
using runerrortext = shortstring<40>;
[[nodiscard]] runerrortext runerrormessage(int code, codelocation where);

}  // namespace vorn

template <>
struct std::is_error_code_enum<vorn::runerrc> : std::true_type {};
