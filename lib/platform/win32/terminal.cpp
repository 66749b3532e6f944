// Consoles on Windows.
#include "platform/terminal.h"

#include <windows.h>

#include "platform/common/native.h"
#include "platform/win32/handles.h"

namespace vorn {

bool isterminal(standardstream stream) {
    return win32::isconsole(reinterpret_cast<HANDLE>(native::standardhandle(stream)));
}

bool namesterminal(const char* name) {
    const win32::widename wide(name);
    const HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    const bool console = win32::isconsole(opened);
    ::CloseHandle(opened);
    return console;
}

// The console does not show "^C" itself.
bool terminalechoesbreak(standardstream) { return false; }

// A console is written in wide characters, so it shows UTF-8 whatever its code page.
bool utf8locale() { return true; }

}  // namespace vorn
