// Measures a program's memory: memprobe <result file> <program> [args...]. Runs the program as
// its child and writes two figures in KiB to the result file: the child's peak resident set, and
// its anonymous memory (its data, heap and stack: what it made itself, not the pages of its file)
// as it exits; exits with the child's exit code. The benchmark measures memory through this small
// static program because a child's peak counts the pages of the process that forked it, up to
// the exec: forked from the benchmark itself, every program would seem as large as the
// benchmark. The peak also counts the pages of the program's file the system mapped in around
// those it ran, which vary from run to run with what the page cache holds; the anonymous memory
// at the exit does not, and a program that frees nothing it made (as these) holds its most
// then. It is read from /proc as the child stops at its exit, traced; where it cannot be traced,
// the second figure is the peak.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The value in KiB of a line "Name:  N kB" of /proc/PID/status, or -1.
long statusfigure(pid_t pid, const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
    FILE* status = std::fopen(path, "r");
    if (!status) return -1;
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%ld", &value);
            break;
        }
    }
    std::fclose(status);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool traced = ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0;
        if (traced) ::raise(SIGSTOP);
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    long anonymous = -1;
    // Traced: stopped by its SIGSTOP, then at the exec, then at its exit, where its memory is
    // still its own; every other stop is a signal of its own, handed back.
    if (::waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC));
        ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        while (::waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
            const int event = status >> 16;
            int handed = 0;
            if (event == PTRACE_EVENT_EXIT)
                anonymous = statusfigure(pid, "RssAnon");
            else if (event == 0 && WSTOPSIG(status) != SIGTRAP)
                handed = WSTOPSIG(status);
            ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(handed)));
        }
    }
    rusage usage{};
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) return 2;
    ::getrusage(RUSAGE_CHILDREN, &usage);
    char text[64];
    const int length =
        std::snprintf(text, sizeof text, "%ld %ld\n", usage.ru_maxrss, anonymous >= 0 ? anonymous : usage.ru_maxrss);
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, text, static_cast<std::size_t>(length)) != length) return 2;
    ::close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
