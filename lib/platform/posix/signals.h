// Ctrl-C and the end signals on POSIX systems, as the waits of the streams see them.
#pragma once

#include <signal.h>

#include <system_error>

namespace vorn::posix {

// Installs the handlers: Ctrl-C and the end signals (unless ignored at start) set flags, a
// closed pipe and a file-size limit come back as failed writes.
[[nodiscard]] std::error_code installsignalhandlers();

// Whether Ctrl-C or an end signal has come and is not yet taken.
[[nodiscard]] bool interruptpending();

// Ctrl-C and the end signals are held back while it lives, and let in only during its waits.
// A signal that comes after the flags were checked, and before the wait begins, is then taken
// by the wait and cuts it short, instead of being noticed after the wait ends.
class signalwindow {
public:
    signalwindow();
    ~signalwindow();
    signalwindow(const signalwindow&) = delete;
    signalwindow& operator=(const signalwindow&) = delete;

    // Waits until fd is ready for events: > 0 ready, 0 out of time, < 0 with errno.
    [[nodiscard]] int wait(int fd, short events) const;

private:
    sigset_t saved_;
    sigset_t waitmask_;
};

}  // namespace vorn::posix
