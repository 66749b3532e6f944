// Consoles on Windows.
#include "platform/terminal.h"

#include <windows.h>

#include <string>

#include "platform/common/native.h"
#include "platform/win32/handles.h"

namespace vorn {

bool isterminal(standardstream stream) {
    return win32::isconsole(reinterpret_cast<HANDLE>(native::standardhandle(stream)));
}

// Opens the name and asks the handle itself, so no list of device names is needed. OPEN_EXISTING
// keeps the question from creating a file, and a name that cannot be opened counts as no terminal.
bool namesterminal(const char* name) {
    const win32::widename wide(name);
    // GetConsoleMode, which isconsole relies on, needs read access to the handle.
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

// Goes through UTF-16, sizing each conversion before filling it. With code page 1252, the byte E9
// becomes U+00E9 and then C3 A9, so the result can be longer than text.
std::string argumentutf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int wide = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    // A failed conversion still gives a string, with one "?" for each byte of text.
    if (wide <= 0) return std::string(text.size(), '?');
    // The length was passed explicitly, so wide counts no terminating null.
    std::wstring widetext(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, widetext.data(), wide);
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, widetext.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string(text.size(), '?');
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, widetext.data(), wide, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace vorn
