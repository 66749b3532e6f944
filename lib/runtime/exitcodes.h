// Every exit status of the three programs in one place, and where an error of any layer becomes
// one: the run-time error's number (exitcodes.cpp).
#pragma once

#include <system_error>

namespace vorn {

// A normal end; sarnet's record that cannot be read, or name no user has.
inline constexpr int normal_exit_code = 0;
inline constexpr int notfound_exit_code = 1;
// A command line the program does not take.
inline constexpr int usage_exit_code = 64;
// dravik's export that would hold fewer users than --least asks: not replaced.
inline constexpr int refused_exit_code = 65;
// A program whose reader went away: as SIGPIPE ends it (128 and the signal's number, 13).
inline constexpr int readergone_exit_code = 141;
// A program ended by Ctrl-C (Ctrl-Break).
inline constexpr int break_exit_code = 255;

// Run-time error numbers, each also the exit status of the stop it makes.
inline constexpr int rt_file_not_found = 2;
inline constexpr int rt_path_not_found = 3;
inline constexpr int rt_too_many_open_files = 4;
inline constexpr int rt_access_denied = 5;
inline constexpr int rt_not_enough_memory = 8;
inline constexpr int rt_read_short = 100;
inline constexpr int rt_disk_full = 101;
inline constexpr int rt_not_open_for_input = 104;
inline constexpr int rt_not_open_for_output = 105;
inline constexpr int rt_invalid_numeric = 106;
inline constexpr int rt_write_protected = 150;

// What the failed call was doing; the same operating-system error can mean different things.
enum class ioop { open_existing, create, read, write, close };

// The run-time error number reported for an error of any layer: the system's own codes, errno
// values, the run time's own errors, and a read that delivered less than asked.
[[nodiscard]] int runerrorcode(std::error_code error, ioop op);

}  // namespace vorn
