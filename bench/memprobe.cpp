// Measures a program's peak resident memory: memprobe <result file> <program> [args...].
// Runs the program as its child and writes the child's peak resident set, in KiB, to the
// result file; exits with the child's exit code. The benchmark measures memory through this
// small static program because a child's peak counts the pages of the process that forked it,
// up to the exec: forked from the benchmark itself, every program would seem as large as the
// benchmark.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return 2;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%ld\n", usage.ru_maxrss);
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, text, static_cast<std::size_t>(length)) != length) return 2;
    ::close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
