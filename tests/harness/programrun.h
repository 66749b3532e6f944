// Runs a built program as a sysop would: in a directory of its own, with a piped answer, and
// collects what it wrote to standard output, its exit code and the files it left behind.
#pragma once

#include <chrono>
#include <csignal>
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

struct runresult {
    int exitcode = -1;     // the exit code, or -1 when the program did not exit by itself
    int signal = 0;        // the signal that ended it, if one did
    bool timedout = false;
    std::string out;       // standard output, byte for byte
    // The program could not be started as an unprivileged user (it lies where such a user
    // cannot reach it); the test must skip and say so.
    bool unprivileged_unavailable = false;
};

struct runoptions {
    std::string input;                   // standard input; ends where the bytes end
    bool close_input = false;            // start with standard input closed
    bool close_output = false;           // start with standard output closed
    std::string output_to;               // send standard output to this path instead
    bool remove_workdir = false;         // start in a directory that no longer exists
    bool unprivileged = false;           // run as an unprivileged user when the test runs as root
    std::chrono::milliseconds timeout{20000};
};

// Runs a command found on PATH, with no shell, and collects its standard output.
runresult runcommand(const std::vector<std::string>& args);

// Runs the built program in dir and waits for it.
runresult runbuilt(const std::string& program, const tempdir& dir, const runoptions& options = {});

// A program left running, with pipes to its standard input and output.
class liveprogram {
public:
    liveprogram(const std::string& program, const std::string& dir);
    ~liveprogram();

    void send(const std::string& bytes);
    void closeinput();
    // Reads output until it contains text or the time runs out; true when it appeared.
    bool waitfor(const std::string& text, std::chrono::milliseconds timeout);
    void signal(int sig);
    // Waits for the exit, reading the rest of the output meanwhile.
    runresult finish(std::chrono::milliseconds timeout);
    const std::string& output() const { return out_; }

private:
    void readavailable(int wait_ms);

    int pid_ = -1;
    int in_ = -1;
    int out_fd_ = -1;
    std::string out_;
};

// The program's path prefixed by the wrapper named in VORN_TEST_WRAPPER (valgrind), if any.
std::vector<std::string> commandline(const std::string& program);

// Whether the tests run as root, who reads any file whatever its permissions.
bool runningasroot();

}  // namespace vorntest
