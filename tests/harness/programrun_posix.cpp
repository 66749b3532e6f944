// Running the built programs on POSIX systems: fork, exec, pipes and pseudo-terminals.
#include "harness/programrun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vorntest {

namespace {

// What the built programs run under: the wrapper the test run names (valgrind), or else the
// emulator of a cross build; nothing when they run as they are.
const char* programwrapper() {
    // An empty variable counts as unset, so clearing it falls through to the emulator or to no
    // wrapper at all.
    if (const char* wrapper = std::getenv("VORN_TEST_WRAPPER"); wrapper && *wrapper) return wrapper;
#ifdef VORN_PROGRAM_EMULATOR
    return VORN_PROGRAM_EMULATOR;
#else
    return nullptr;
#endif
}

}  // namespace

// Splits the wrapper at white space only, with no quoting: "valgrind -q" with program p and
// argument a gives valgrind, -q, p, a. A wrapper word therefore cannot itself contain a space.
std::vector<std::string> wrappedcommand(const std::string& program, const std::vector<std::string>& programargs) {
    std::vector<std::string> args;
    if (const char* wrapper = programwrapper()) {
        std::istringstream words(wrapper);
        for (std::string word; words >> word;) args.push_back(word);
    }
    args.push_back(program);
    args.insert(args.end(), programargs.begin(), programargs.end());
    return args;
}

preparedexec::preparedexec(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& set, const std::vector<std::string>& unset)
    : words_(wrappedcommand(program, args)) {
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        // Inherited entries named in set are dropped here because their new values are appended
        // below, which keeps each such name from appearing twice. A name in both set and unset
        // ends up set.
        if (set.count(name) == 0 && std::find(unset.begin(), unset.end(), name) == unset.end())
            environment_.push_back(entry);
    }
    for (const auto& [name, value] : set) environment_.push_back(name + "=" + value);
    // The pointers lead into the strings of words_ and environment_, so they are taken only once
    // both vectors are complete: growing a vector may move its strings. Both lists end with the
    // null pointer that exec requires.
    for (auto& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    for (auto& entry : environment_) envp_.push_back(entry.data());
    envp_.push_back(nullptr);
}

// The program is looked up on PATH, so a wrapper can be given by name alone. When exec fails,
// _exit ends the child without running the test's exit handlers or flushing its copied stream
// buffers.
void preparedexec::run() const noexcept {
    ::execvpe(argv_[0], argv_.data(), envp_.data());
    ::_exit(127);
}

namespace {

// Gives an unnamed file in memory holding bytes, rewound so that a child reading through a
// duplicate starts at the first byte. The caller closes the descriptor.
int memfile(const std::string& bytes) {
    int fd = ::memfd_create("vorntest", 0);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("memfd write failed");
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// Rewinds first, because the child's duplicate shares this file offset: after the program wrote 10
// bytes the offset stands at 10, and a read from there would find nothing.
std::string readall(int fd) {
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// The exit code a child gives when it cannot become an unprivileged user that can run the
// program; no program of ours exits with it.
constexpr int cannot_drop_privileges = 125;

// As root, becomes the unprivileged user "nobody", after handing it the working directory.
void dropprivileges(const std::string& dir, const std::string& program) {
    if (::geteuid() != 0) return;
    constexpr uid_t nobody = 65534;
    // The order matters: the directory and the groups can be changed only while still root, so the
    // user ID goes last. The access check follows because it must be answered for the new user,
    // not for root.
    if (::chown(dir.c_str(), nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0 ||
        ::access(program.c_str(), X_OK) != 0)
        ::_exit(cannot_drop_privileges);
}

void setlimit(int resource, std::uint64_t value) {
    // Sets the soft and the hard limit alike, so that an unprivileged program cannot raise the
    // soft one again.
    const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
    if (::setrlimit(resource, &limit) != 0) ::_exit(126);
}

// Closes every descriptor past the standard streams that the test inherited (from a shell, or
// /usr/bin/time -o), so that the program starts with those three alone, whoever runs the tests.
void closeinherited() {
    if (::close_range(3, ~0u, 0) == 0) return;
    // Fallback for systems where close_range fails: descriptors are closed one by one, up to the
    // process's limit, or up to 65536 when that limit is unknown or larger.
    const long most = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (most > 0 && most < 65536 ? most : 65536); ++fd) ::close(fd);
}

// Fills in just the field that applies: a program ended by a signal keeps exitcode -1, and one
// that exited keeps signal 0.
void setstatus(runresult& result, int status) {
    if (WIFEXITED(status)) result.exitcode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

// Waits for pid, doing meanwhile() between looks; kills it when the time runs out.
template <typename Meanwhile>
void awaitexit(int pid, std::chrono::milliseconds timeout, runresult& result, Meanwhile&& meanwhile) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
        // Runs before each look and sets the pace of this loop, as waitpid does not block here: a
        // callback that returned at once every time would keep a processor busy until the
        // deadline.
        meanwhile();
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timedout = true;
            break;
        }
    }
    setstatus(result, status);
}

void awaitexit(int pid, std::chrono::milliseconds timeout, runresult& result) {
    awaitexit(pid, timeout, result, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

}  // namespace

bool runningasroot() { return ::geteuid() == 0; }

bool programswrapped() { return programwrapper() != nullptr; }

// Standard input, output and error are files in memory rather than pipes, so the program can write
// without a reader. That is why the parent can wait for the exit first and collect the output
// afterwards.
runresult runbuilt(const std::string& program, const tempdir& dir, const runoptions& options) {
    int in = memfile(options.input);
    int out = memfile("");
    int err = memfile("");
    // Under a wrapper or emulator the time is stretched twentyfold: the default 120000 ms becomes
    // 2400000 ms, or 40 minutes.
    const auto timeout = options.timeout * (programwrapper() ? 20 : 1);
    // Built before the fork, so that the child has nothing left to allocate for the exec.
    const preparedexec command(program, options.args, options.environment);
    int pid = ::fork();
    if (pid == 0) {
        // Comes before chdir, so that entering the directory and all the steps below already
        // happen with the lesser rights.
        if (options.unprivileged) dropprivileges(dir.path(), program);
        if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
        if (options.remove_workdir) {
            // The child steps into a new subdirectory and removes it from under itself, which
            // leaves dir and the files in it untouched.
            if (::mkdir("removed", 0700) != 0 || ::chdir("removed") != 0 || ::rmdir("../removed") != 0) ::_exit(126);
        }
        if (options.close_input)
            ::close(0);
        else
            ::dup2(in, 0);
        if (options.output_reader_gone) {
            // Once both original ends are closed, descriptor 1 is the write end of a pipe without
            // a reader, so writes to it raise SIGPIPE or fail with EPIPE.
            int reader[2];
            if (::pipe(reader) != 0 || ::dup2(reader[1], 1) < 0) ::_exit(126);
            ::close(reader[0]);
            ::close(reader[1]);
        } else if (options.close_output) {
            ::close(1);
        } else if (!options.output_to.empty()) {
            // Opened without O_CREAT, so the target must exist already. A relative path is
            // resolved from the child's working directory, as chdir has been done.
            int target = ::open(options.output_to.c_str(), O_WRONLY);
            if (target < 0) ::_exit(126);
            ::dup2(target, 1);
            ::close(target);
        } else {
            ::dup2(out, 1);
        }
        ::dup2(err, 2);
        ::close(in);
        ::close(out);
        ::close(err);
        // Must precede the limits: the fallback in closeinherited takes its upper bound from the
        // open files limit, and a lowered one would make it stop before higher descriptors that
        // are still open.
        closeinherited();
        if (options.filesizelimit) setlimit(RLIMIT_FSIZE, *options.filesizelimit);
        if (options.openfileslimit) setlimit(RLIMIT_NOFILE, *options.openfileslimit);
        if (options.memorylimit) setlimit(RLIMIT_AS, *options.memorylimit);
        if (options.stacklimit) setlimit(RLIMIT_STACK, *options.stacklimit);
        command.run();
    }
    runresult result;
    awaitexit(pid, timeout, result);
    // Code 125 is taken as a failed change of user only when that change was asked for; otherwise
    // it remains an ordinary exit code.
    result.unprivileged_unavailable = options.unprivileged && result.exitcode == cannot_drop_privileges;
    result.out = readall(out);
    result.err = readall(err);
    ::close(in);
    ::close(out);
    ::close(err);
    return result;
}

// Standard error goes to the same file as standard output. Both duplicates share one offset, so
// the texts follow each other in the order written, and err stays empty. The time allowed is a
// fixed 60 seconds.
runresult runcommand(const std::vector<std::string>& args) {
    int out = memfile("");
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pid = ::fork();
    if (pid == 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    runresult result;
    awaitexit(pid, std::chrono::seconds(60), result);
    result.out = readall(out);
    ::close(out);
    return result;
}

liveprogram::liveprogram(const std::string& program, const std::string& dir, liveoptions options) {
    // A program that has ended must make send fail, not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    int inpipe[2], outpipe[2];
    // Close-on-exec keeps these ends out of other programs the test starts; a stray copy of the
    // input's write end would keep this program from seeing the end of its input. The duplicates
    // made by dup2 lose the flag and survive the exec.
    if (::pipe2(inpipe, O_CLOEXEC) != 0 || ::pipe2(outpipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The mode belongs to the pipe end the program is given, and stays with it in the child.
    if (options.nonblocking_input) ::fcntl(inpipe[0], F_SETFL, O_NONBLOCK);
    if (options.nonblocking_output) ::fcntl(outpipe[1], F_SETFL, O_NONBLOCK);
    const preparedexec command(program, options.args, options.environment);
    pid_ = ::fork();
    if (pid_ == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::dup2(inpipe[0], 0);
        ::dup2(outpipe[1], 1);
        if (options.ignoring_ctrlc) ::signal(SIGINT, SIG_IGN);  // kept across exec
        closeinherited();
        command.run();
    }
    ::close(inpipe[0]);
    ::close(outpipe[1]);
    in_ = inpipe[1];
    out_fd_ = outpipe[0];
}

liveprogram::~liveprogram() {
    if (in_ >= 0) ::close(in_);
    if (out_fd_ >= 0) ::close(out_fd_);
    // A positive pid_ means the child has not been reaped yet. The methods that reap it set pid_
    // to -1, so that a number the system may have reused is not killed here.
    if (pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
}

// The pipe's write end blocks, so bytes beyond the pipe's room wait until the program reads. A
// partial or failed write throws, as does a call after closeinput.
void liveprogram::send(const std::string& bytes) {
    if (::write(in_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write to the program");
}

void liveprogram::closeinput() {
    ::close(in_);
    // Keeps the destructor from closing the same number again, which might belong to another file
    // by then.
    in_ = -1;
}

// Does at most one read, after waiting up to wait_ms for something to arrive. A timeout or the end
// of the output leaves out_ as it was.
void liveprogram::readavailable(int wait_ms, std::size_t chunk) {
    pollfd p{out_fd_, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) return;
    char buffer[65536];
    ssize_t n = ::read(out_fd_, buffer, std::min(chunk, sizeof buffer));
    if (n > 0) out_.append(buffer, static_cast<std::size_t>(n));
}

bool liveprogram::waitfor(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Searches all output since the start, so text split over two reads is found, and text that
    // appeared before the call counts at once.
    while (out_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        readavailable(10);
    }
    return true;
}

bool waitasleep(int pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    // Three looks in a row: a program at work sleeps only for moments.
    int asleep = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(stat);
        std::string line;
        std::getline(in, line);
        // The state follows the program's name, which stands in parentheses and may contain some
        // itself, so the last one counts: in "42 (a) b) S 1" the S is two places after it. A
        // missing process gives an empty line and resets the count.
        const std::size_t name = line.rfind(')');
        asleep = name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S' ? asleep + 1 : 0;
        if (asleep == 3) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool liveprogram::waitasleep(std::chrono::milliseconds timeout) { return vorntest::waitasleep(pid_, timeout); }

void liveprogram::signal(int sig) { ::kill(pid_, sig); }

std::optional<int> liveprogram::exitwithoutreading(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        // pid_ stays set here, so the destructor still kills and reaps the program.
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // A signal is reported as shells do it: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

runresult liveprogram::finish(std::chrono::milliseconds timeout, std::size_t chunk, std::chrono::microseconds pause) {
    runresult result;
    awaitexit(pid_, timeout, result, [&] {
        readavailable(1, chunk);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    });
    pid_ = -1;
    // Whatever is still in the pipe.
    for (;;) {
        // The read returns 0 once nobody holds the pipe's write end. The constructor closed the
        // test's own copy; with that still open, this loop would block for ever.
        char buffer[65536];
        ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        out_.append(buffer, static_cast<std::size_t>(n));
    }
    result.out = out_;
    return result;
}

}  // namespace vorntest
