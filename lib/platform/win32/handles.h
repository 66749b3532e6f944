// Reads and writes on Windows handles: files and pipes through ReadFile and WriteFile, consoles
// in wide characters, and names from the command line as Windows' wide characters.
#pragma once

#include <windows.h>

#include <array>
#include <span>
#include <string_view>

#include "io/ioerror.h"

namespace vorn::win32 {

inline std::error_code lasterror() { return {static_cast<int>(::GetLastError()), std::system_category()}; }
inline std::error_code oserror(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

// A name from the command line (the ANSI code page) as Windows' wide characters, for the call
// at hand: each holds its own copy.
class widename {
public:
    explicit widename(const char* name);
    const wchar_t* c_str() const { return wide_.data(); }

private:
    std::array<wchar_t, 32768> wide_;
};

// Whether the handle is a console, which is written in wide characters.
[[nodiscard]] bool isconsole(HANDLE handle);

// Writes all of bytes to a file or a pipe; cut short by Ctrl-C.
ioresult writehandle(HANDLE handle, std::string_view bytes);

// Writes UTF-8 bytes to a console as wide characters, so that it shows them whatever its code
// page; cut short by Ctrl-C.
ioresult writeconsole(HANDLE handle, std::string_view bytes);

// Reads what the handle has; a pipe whose writer has gone is the end of the input.
ioresult readhandle(HANDLE handle, std::span<char> buffer);

}  // namespace vorn::win32
