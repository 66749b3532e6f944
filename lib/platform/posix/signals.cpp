// Ctrl-C and the end signals on POSIX systems: the flags the handlers set, the waits they cut
// short, and the stop by the signal that asked for it.
#include "platform/posix/signals.h"

#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include "platform/interruption.h"
#include "platform/posix/errno.h"

namespace vorn {

namespace {

// Set by the handlers, read by the waits and the scan's checks.
volatile std::sig_atomic_t break_flag = 0;
volatile std::sig_atomic_t end_signal = 0;  // SIGTERM or SIGHUP once one has come
// The stop's own: the end signal it acts on, and whether its waits are bounded (by when).
int taken_end_signal = 0;
bool bounded_waits = false;
timespec stop_deadline = {};

// From the first interrupt on, a tick every tenth of a second cuts short any write that waits
// (none of the handlers restarts a call): a write to a terminal nobody reads that began just
// after the signal came would else wait for ever, the signal already handled.
void startticking() {
    const itimerval tick = {{0, 100'000}, {0, 100'000}};
    ::setitimer(ITIMER_REAL, &tick, nullptr);
}
void ontick(int) {}

void onbreak(int) {
    break_flag = 1;
    startticking();
}
void onend(int signal) {
    end_signal = signal;
    startticking();
}

sigset_t interruptsignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

std::error_code setaction(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a wait must end when the signal comes
    return ::sigaction(signal, &action, nullptr) == 0 ? std::error_code{} : posix::lasterror();
}

// A signal ignored at start stays ignored: the end signals under nohup, Ctrl-C in a background
// job of a shell that is not interactive.
std::error_code catchunlessignored(int signal, void (*handler)(int)) {
    struct sigaction current = {};
    if (::sigaction(signal, nullptr, &current) != 0) return posix::lasterror();
    if (current.sa_handler == SIG_IGN) return {};
    return setaction(signal, handler);
}

}  // namespace

namespace posix {

std::error_code installsignalhandlers() {
    if (std::error_code error = catchunlessignored(SIGINT, onbreak)) return error;
    if (std::error_code error = catchunlessignored(SIGTERM, onend)) return error;
    if (std::error_code error = catchunlessignored(SIGHUP, onend)) return error;
    // A closed pipe and a file-size limit come back as failed writes (EPIPE, EFBIG).
    if (std::error_code error = setaction(SIGPIPE, SIG_IGN)) return error;
    if (std::error_code error = setaction(SIGXFSZ, SIG_IGN)) return error;
    if (std::error_code error = setaction(SIGALRM, ontick)) return error;
    // Signals held back by whoever started the program would never reach the scan's checks.
    const sigset_t caught = interruptsignals();
    if (::sigprocmask(SIG_UNBLOCK, &caught, nullptr) != 0) return lasterror();
    return {};
}

bool interruptpending() { return break_flag != 0 || end_signal != 0; }

signalwindow::signalwindow() {
    const sigset_t held = interruptsignals();
    ::sigprocmask(SIG_BLOCK, &held, &saved_);
    waitmask_ = saved_;
    sigdelset(&waitmask_, SIGINT);
    sigdelset(&waitmask_, SIGTERM);
    sigdelset(&waitmask_, SIGHUP);
}

signalwindow::~signalwindow() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

namespace {

// What is left of the stop's second, none once it has passed.
timespec timeleft() {
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    timespec left = {stop_deadline.tv_sec - now.tv_sec, stop_deadline.tv_nsec - now.tv_nsec};
    if (left.tv_nsec < 0) {
        left.tv_nsec += 1'000'000'000;
        left.tv_sec -= 1;
    }
    return left.tv_sec < 0 ? timespec{} : left;
}

}  // namespace

int signalwindow::wait(int fd, short events) const {
    pollfd watched{fd, events, 0};
    if (!bounded_waits) return ::ppoll(&watched, 1, nullptr, &waitmask_);
    const timespec left = timeleft();
    return ::ppoll(&watched, 1, &left, &waitmask_);
}

}  // namespace posix

interruption pendinginterruption() {
    if (end_signal != 0) return interruption::endrequest;
    if (break_flag != 0) return interruption::ctrlbreak;
    return interruption::none;
}

void beginstop(interruption taken) {
    if (taken == interruption::endrequest) {
        taken_end_signal = end_signal;
        end_signal = 0;
    } else {
        break_flag = 0;
    }
    // Whatever the stop still writes (the lines held, the echo of Ctrl-C, the runtime error), it
    // waits for a reader a second at most in all: one Ctrl-C ends a program blocked on a full
    // pipe, as a request to end does.
    ::clock_gettime(CLOCK_MONOTONIC, &stop_deadline);
    stop_deadline.tv_sec += 1;
    bounded_waits = true;
}

namespace {

[[noreturn]] void endbysignal(int signal) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // not reached: the signal's default action ends the process
}

}  // namespace

void endbyendrequest() { endbysignal(taken_end_signal != 0 ? taken_end_signal : SIGTERM); }

void endbyreadergone() { endbysignal(SIGPIPE); }

}  // namespace vorn
