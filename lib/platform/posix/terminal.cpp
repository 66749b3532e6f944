// Terminals and the locale on POSIX systems.
#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "base/utf8.h"
#include "platform/common/native.h"

namespace vorn {

namespace {

// The codeset part of a locale name such as "de_DE.UTF-8@euro".
std::string_view codeset(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    locale.remove_prefix(dot + 1);
    return locale.substr(0, locale.find('@'));
}

// "UTF-8", "utf8" and the like, in any case.
bool namesutf8(std::string_view set) {
    char plain[8] = {};
    std::size_t n = 0;
    for (char c : set) {
        if (c == '-') continue;
        if (n == sizeof plain) return false;
        plain[n++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return std::string_view(plain, n) == "utf8";
}

}  // namespace

bool isterminal(standardstream stream) {
    return !native::closedatstart(stream) && ::isatty(static_cast<int>(native::standardhandle(stream))) == 1;
}

bool namesterminal(const char* name) {
    // Only a character device is opened to ask, without becoming the run's terminal.
    struct stat info = {};
    if (::stat(name, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
    const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

bool terminalechoesbreak(standardstream stream) {
    termios settings = {};
    if (!isterminal(stream) || ::tcgetattr(static_cast<int>(native::standardhandle(stream)), &settings) != 0)
        return false;
    const tcflag_t echoing = ISIG | ECHO | ECHOCTL;
    return (settings.c_lflag & echoing) == echoing;
}

bool utf8locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return namesutf8(codeset(value));
    }
    return false;
}

// A command line has no encoding of its own here: what a terminal, a script or a crontab gives
// is UTF-8 nearly always. Its well-formed UTF-8 is taken as that; any other byte as U+FFFD.
std::string argumentutf8(std::string_view text) {
    std::string utf8;
    while (!text.empty()) {
        const utf8char c = frontchar(text);
        utf8 += c.wellformed ? text.substr(0, c.length) : "\xEF\xBF\xBD";
        text.remove_prefix(c.length);
    }
    return utf8;
}

}  // namespace vorn
