// Runs a built program as a sysop would: in a directory of its own, with a piped answer, and
// collects what it wrote to standard output, its exit code and the files it left behind.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorntest {

// A fresh directory under the system's temporary directory, removed with its files.
class tempdir {
public:
    tempdir();
    ~tempdir();
    tempdir(const tempdir&) = delete;
    tempdir& operator=(const tempdir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::optional<std::string> read(const std::string& name) const;

private:
    std::string path_;
};

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> readfile(const std::string& path);

struct runresult {
    int exitcode = -1;  // the exit code, or -1 when the program did not exit by itself
    int signal = 0;     // the signal that ended it, if one did
    bool timedout = false;
    std::string out;  // standard output, byte for byte
    std::string err;  // standard error, byte for byte
    // The program could not be started as an unprivileged user (it lies where such a user
    // cannot reach it); the test must skip and say so.
    bool unprivileged_unavailable = false;
};

struct runoptions {
    std::vector<std::string> args;                   // the words after the program's name
    std::map<std::string, std::string> environment;  // variables set for the program
    std::string input;                               // standard input; ends where the bytes end
    bool close_input = false;                        // start with standard input closed
    bool close_output = false;                       // start with standard output closed
    bool output_reader_gone = false;                 // standard output a pipe whose reader has gone
    std::string output_to;                           // send standard output to this path instead
    bool remove_workdir = false;                     // start in a directory that no longer exists
    bool unprivileged = false;                       // run as an unprivileged user when the test runs as root
    std::optional<std::uint64_t> filesizelimit;      // the most bytes a file may take (ulimit -f)
    std::optional<std::uint64_t> openfileslimit;     // the most open files (ulimit -n)
    std::optional<std::uint64_t> stacklimit;         // the most bytes of stack (ulimit -s)
    std::optional<std::uint64_t> memorylimit;        // the most bytes of address space (ulimit -v)
    // Ample for a loaded machine, an emulator or valgrind: a run that takes it has hung.
    std::chrono::milliseconds timeout{120000};
};

// Runs a command found on PATH, with no shell, and collects its standard output.
runresult runcommand(const std::vector<std::string>& args);

// Runs the built program in dir and waits for it.
runresult runbuilt(const std::string& program, const tempdir& dir, const runoptions& options = {});

#ifndef _WIN32
// How a live program's pipes are set up.
struct liveoptions {
    std::vector<std::string> args;                     // the words after the program's name
    bool nonblocking_input = false;                    // its standard input in non-blocking mode
    bool nonblocking_output = false;                   // its standard output in non-blocking mode
    bool ignoring_ctrlc = false;                       // started with SIGINT ignored, as a background job is
    std::map<std::string, std::string> environment{};  // variables set for the program
};

// A program left running, with pipes to its standard input and output.
class liveprogram {
public:
    liveprogram(const std::string& program, const std::string& dir, liveoptions options = {});
    ~liveprogram();

    void send(const std::string& bytes);
    void closeinput();
    // Reads output until it contains text or the time runs out; true when it appeared.
    bool waitfor(const std::string& text, std::chrono::milliseconds timeout);
    // Waits until the program waits for something (see waitasleep), reading none of its output.
    bool waitasleep(std::chrono::milliseconds timeout);
    void signal(int sig);
    // Waits for the exit without reading its output; the exit code, or nothing when it has not
    // ended in time (it is killed).
    std::optional<int> exitwithoutreading(std::chrono::milliseconds timeout);
    // Waits for the exit, reading the rest of the output meanwhile: as it comes, or at most
    // chunk bytes at a time with a pause after each read, as a slow reader does.
    runresult finish(std::chrono::milliseconds timeout, std::size_t chunk = 65536,
                     std::chrono::microseconds pause = std::chrono::microseconds(0));
    const std::string& output() const { return out_; }

private:
    void readavailable(int wait_ms, std::size_t chunk = 65536);

    int pid_ = -1;
    int in_ = -1;
    int out_fd_ = -1;
    std::string out_;
};

#ifndef _WIN32
// Waits until the process waits for something, as the system shows it (state S in /proc): for
// input, for room in a pipe or a terminal, for a signal. A test waits for that event rather than
// for a time that a busy machine may not give the program. False when the time runs out first.
bool waitasleep(int pid, std::chrono::milliseconds timeout);
#endif

// The program's path prefixed by the wrapper named in VORN_TEST_WRAPPER (valgrind), if any,
// and followed by args.
std::vector<std::string> wrappedcommand(const std::string& program, const std::vector<std::string>& args = {});

// A program's command line and environment, made ready before fork: the child of a test that
// runs threads (a board at work) may not allocate, since another thread may have held the
// allocator's lock at the fork, and the child would wait for it for ever.
class preparedexec {
public:
    // The program (wrappedcommand) with the environment of this process, changed by set
    // (name, value) and with the names in unset removed.
    preparedexec(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& set = {}, const std::vector<std::string>& unset = {});
    // Replaces the process with the program; calls nothing that allocates.
    [[noreturn]] void run() const noexcept;

private:
    std::vector<std::string> words_;
    std::vector<std::string> environment_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};
#endif

// Whether the built programs run under a wrapper (valgrind) or an emulator (qemu-user, Wine),
// which then holds what the test sets for the program, such as a stack limit.
bool programswrapped();

// Whether the tests run as root, who reads any file whatever its permissions.
bool runningasroot();

}  // namespace vorntest
