// Consoles on Windows.
#include "platform/terminal.h"

#include <windows.h>

#include "platform/common/native.h"
#include "platform/win32/handles.h"

namespace vorn {

bool isterminal(standardstream stream) {
    return win32::isconsole(reinterpret_cast<HANDLE>(native::standardhandle(stream)));
}

// The console does not show "^C" itself.
bool terminalechoesbreak(standardstream) { return false; }

// A console is written in wide characters, so it shows UTF-8 whatever its code page.
bool utf8locale() { return true; }

}  // namespace vorn
