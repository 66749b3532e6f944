// Ctrl-C and Ctrl-Break on Windows. They come to a handler on a thread of their own, which
// cancels the main thread's blocking read so that a wait at the prompt ends.
#include "platform/win32/signals.h"

#include <windows.h>

#include <atomic>

#include "platform/interruption.h"

namespace vorn {

namespace {

// Set by the handler's thread, read by the main thread.
std::atomic<bool> break_flag{false};
std::atomic<bool> break_seen{false};  // the main thread has noticed the break
HANDLE main_thread = nullptr;

BOOL WINAPI onbreak(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    break_seen = false;
    break_flag = true;
    // The main thread may be waiting in a read, or about to start one: cancel its wait until it
    // has seen the break, for a second at most.
    for (int attempt = 0; attempt < 100 && !break_seen; ++attempt) {
        if (main_thread) ::CancelSynchronousIo(main_thread);
        ::Sleep(10);
    }
    return TRUE;
}

}  // namespace

namespace win32 {

std::error_code installbreakhandler() {
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &main_thread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    if (!::SetConsoleCtrlHandler(onbreak, TRUE)) return {static_cast<int>(::GetLastError()), std::system_category()};
    return {};
}

bool interruptpending() {
    if (!break_flag) return false;
    break_seen = true;
    return true;
}

}  // namespace win32

interruption pendinginterruption() { return win32::interruptpending() ? interruption::ctrlbreak : interruption::none; }

void beginstop(interruption) { break_flag = false; }

// Windows asks no program to end as SIGTERM and SIGHUP do; nothing ever calls this there.
void endbyendrequest() { ::ExitProcess(255); }

// What a POSIX shell shows for a program ended by SIGPIPE: 128 and the signal's number, 13.
void endbyreadergone() { ::ExitProcess(141); }

}  // namespace vorn
