// The benchmark: generates invented user files of 1, 1,000 and 65,536 users (stride 12) and of
// 65,536 old 180-byte users (stride 9), times pellom (all users, and key X, held by about 1 in
// 100) and dravik (all users) on each, and beside each the three floors that write the same
// bytes without decoding (a pread per record, whole records 64 KiB at a time, and the file read
// through with no notion of records), several runs each, in turn. Prints the median wall time
// of each, users per second, the tool's peak resident memory, and the median over the runs of
// the ratio of tool to each floor.
//
// Then the goals, on 65,536 users: each a pair of commands run in turn, runs pairs a set, three
// sets, and for each set the median ratio of the processor time (user and system) of the two
// sides, and of their wall time; a goal is met when the median of the three sets' ratios is
// within it. The exports and listings against the stable-read floor (every block read twice and
// compared, as a reader that never hands on a torn record must); the export to a file named
// with -o, made durable before it takes its place, against the dialogue, in wall time; JSON
// Lines, SQL and the page against the CSV export of the same users, written to the null
// device; --utf8 against plain, on plain ASCII names and on names full of code page 437
// letters; an export into a blocking pipe against the same export into a file, and pellom on a
// terminal (a pseudo-terminal) against cat writing the same bytes to one, both in wall time;
// the spreadsheet against its floor (bench/xlsxfloor.cpp: the same members' XML deflated as the
// export deflates them) and against the same sheet written by Python's XlsxWriter
// (bench/xlsxwriter_sheet.py) where Debian's python3 and python3-xlsxwriter are installed; the
// peak memory of every format, 1, 8,000 and 65,536 users. Last, the instructions per user of
// every format, from callgrind where valgrind is installed.
//
// usage: bench [pairs a set, default 11] [only the files whose name has this text, or "goals"]
// With BENCH_CPU set to a processor's number, the benchmark and everything it runs keep to that
// one processor. The programs timed are the ones built beside the benchmark, or those in the
// folder BENCH_PROGRAMS names (an earlier build, to compare against); goals a build's programs
// do not know are shown as not run. BENCH_NOCOUNT set leaves out the count of instructions,
// which does not change from run to run. Figures to read: nothing here passes or fails a build.
// (run by: cmake --workflow --preset bench)
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "invent/invent.h"

namespace {

namespace fs = std::filesystem;

// One run: its wall time, and the processor time (user and system) of the program measured.
struct sample {
    double wall;
    double cpu;
};

double cpuof(const rusage& usage) {
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// In a forked child: enters dir, takes the answer file as standard input, out as standard
// output and the null device as standard error (where the console goes when the export is
// written to standard output), and runs command.
[[noreturn]] void execin(const std::vector<std::string>& command, const fs::path& dir, const fs::path& answer,
                         int out) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open(answer.c_str(), O_RDONLY);
    const int null = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || null < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(null, 2);
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

void mustsucceed(const std::vector<std::string>& command, int status) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: %s failed (status %d)\n", command[0].c_str(), status);
        std::exit(1);
    }
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs program in dir with the answer file as standard input and standard output to outpath.
sample runonce(const std::vector<std::string>& command, const fs::path& dir, const fs::path& answer,
               const char* outpath) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) execin(command, dir, answer, ::open(outpath, O_WRONLY | O_CREAT | O_TRUNC, 0644));
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const sample result{since(start), cpuof(usage)};
    mustsucceed(command, status);
    return result;
}

// The same with standard output a blocking pipe, read through and dropped by another process;
// timed until both have ended.
sample runpiped(const std::vector<std::string>& command, const fs::path& dir, const fs::path& answer) {
    const auto start = std::chrono::steady_clock::now();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) std::exit(1);
    const pid_t reader = ::fork();
    if (reader == 0) {
        ::close(ends[1]);
        static char bytes[64 * 1024];
        while (::read(ends[0], bytes, sizeof bytes) > 0) {
        }
        ::_exit(0);
    }
    const pid_t pid = ::fork();
    if (pid == 0) execin(command, dir, answer, ends[1]);
    ::close(ends[0]);
    ::close(ends[1]);
    int status = 0, readerstatus = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    ::waitpid(reader, &readerstatus, 0);
    const sample result{since(start), cpuof(usage)};
    mustsucceed(command, status);
    return result;
}

// The same with standard output a pseudo-terminal, its controlling terminal, whose other side
// this process reads through and drops; timed until the program has ended and all it wrote has
// been read.
sample runonterminal(const std::vector<std::string>& command, const fs::path& dir, const fs::path& answer) {
    const auto start = std::chrono::steady_clock::now();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::exit(1);
    const std::string name = ::ptsname(master);
    // Held open here too, so that reading the other side never fails for want of a writer.
    const int held = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        execin(command, dir, answer, ::open(name.c_str(), O_RDWR));
    }
    static char bytes[64 * 1024];
    int status = 0;
    rusage usage{};
    for (bool ended = false;;) {
        pollfd watched{master, POLLIN, 0};
        const int ready = ::poll(&watched, 1, ended ? 0 : 5);
        if (ready > 0 && ::read(master, bytes, sizeof bytes) > 0) continue;
        if (ended) break;
        ended = ::wait4(pid, &status, WNOHANG, &usage) == pid;
    }
    const sample result{since(start), cpuof(usage)};
    ::close(held);
    ::close(master);
    mustsucceed(command, status);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianwall(const std::vector<sample>& samples) {
    std::vector<double> walls;
    for (const sample& s : samples) walls.push_back(s.wall);
    return median(walls);
}

// A program's memory, measured through memprobe: its peak resident set, the least of five runs
// (a run's peak counts the pages of the program's file the system mapped in around those it ran,
// which a page cache holds more or less of from run to run, by 128 KiB here), and its own
// memory, anonymous, as it exits: what grows with what it holds.
struct memory {
    long peak = 0;
    long own = 0;
};
memory programmemory(std::vector<std::string> command, const fs::path& dir, const fs::path& answer) {
    const fs::path result = dir / "peak.txt";
    command.insert(command.begin(), {MEMPROBE_PATH, result.string()});
    memory least;
    for (int run = 0; run < 5; ++run) {
        runonce(command, dir, answer, "/dev/null");
        std::ifstream in(result);
        memory got;
        in >> got.peak >> got.own;
        least.peak = run == 0 ? got.peak : std::min(least.peak, got.peak);
        least.own = run == 0 ? got.own : std::min(least.own, got.own);
    }
    return least;
}
long peakmemory(const std::vector<std::string>& command, const fs::path& dir, const fs::path& answer) {
    return programmemory(command, dir, answer).peak;
}

std::string readfile(const fs::path& path) {
    std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The number before " users scanned, " or " users reported, " in the console text.
unsigned long countbefore(const std::string& console, const std::string& words) {
    const std::size_t at = console.rfind(words);
    const std::size_t start = console.rfind('\n', at) + 1;
    return std::stoul(console.substr(start, at - start));
}

// The users scanned and reported that a console text ends with. The text is freed before
// anything is timed (see writeusers).
std::pair<unsigned long, unsigned long> counts(const fs::path& console) {
    const std::string text = readfile(console);
    return {countbefore(text, " users scanned, "), countbefore(text, " users reported, ")};
}

struct filecase {
    std::string name;
    std::uint32_t users;
    unsigned stride;
};

// The texts of a user rewritten in code page 437 letters (bytes 0x80 to 0xA5), as on a board
// whose users write in a language with accents.
void incodepage437(invent::storeduser& user) {
    for (std::string* text : {&user.name, &user.city, &user.alias}) {
        for (char& c : *text) {
            if (c != ' ') c = static_cast<char>(0x80 + static_cast<unsigned char>(c) % 38);
        }
    }
}

// Writes the invented users one record at a time. The driver stays small this way: a forked
// child's peak memory counts the driver's pages until the exec, and would hide the tool's own.
void writeboard(const fs::path& path, const filecase& f, bool codepage437) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::size_t length = 20 * std::size_t{f.stride};
    for (std::uint32_t n = 0; n < f.users; ++n) {
        invent::storeduser user = invent::inventuser(n);
        if (codepage437) incodepage437(user);
        if (n == 0) user.struct_len = static_cast<std::uint8_t>(f.stride == 9 ? 0 : f.stride);
        const invent::storedbytes record = invent::packstored(user);
        std::string slot(length, '\0');
        std::copy_n(record.begin(), std::min(length, record.size()), slot.begin());
        out.write(slot.data(), static_cast<std::streamsize>(slot.size()));
    }
}

// Writes the board, then waits out the second in which a reader takes a file just written for
// one a board is still writing, and reads it a third time a block.
void writeusers(const fs::path& path, const filecase& f, bool codepage437 = false) {
    writeboard(path, f, codepage437);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

struct toolcase {
    std::string name;
    std::string program;
    std::string answer;
    bool exports;
};

struct programs {
    std::string pellom, dravik, floor;
};

programs programsfrom(const char* folder) {
    if (folder == nullptr || *folder == '\0') return {PELLOM_PATH, DRAVIK_PATH, FLOOR_PATH};
    return {(fs::path(folder) / "pellom").string(), (fs::path(folder) / "dravik").string(), FLOOR_PATH};
}

// Whether the program takes these options: it ends at once, with success, on them and --help.
bool takes(const std::string& program, const std::vector<std::string>& options, const fs::path& dir) {
    std::vector<std::string> command{program};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back("--help");
    const pid_t pid = ::fork();
    if (pid == 0) execin(command, dir, "/dev/null", ::open("/dev/null", O_WRONLY));
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The formats the program takes, as its refusal of one it does not know names them ("give csv,
// jsonl, ... or bulletin"): the measured build's own, whichever build it is.
std::vector<std::string> formatsof(const std::string& program, const fs::path& dir) {
    const fs::path said = dir / "formats.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        ::execl(program.c_str(), program.c_str(), "-F", "?", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch list;
    std::vector<std::string> names;
    if (!std::regex_search(text, list, std::regex("give ([a-z, ]+)"))) return {"csv"};
    const std::string words = list[1];
    const std::regex word("[a-z]+");
    for (auto w = std::sregex_iterator(words.begin(), words.end(), word); w != std::sregex_iterator(); ++w)
        if (w->str() != "or") names.push_back(w->str());
    return names;
}

using runner = std::function<sample()>;

inline constexpr int sets = 3;

// The median ratios, left to right, of a set of pairs: of their processor times and of their
// wall times; and the median times of each side.
struct setresult {
    double cpuratio, wallratio;
    double leftcpu, rightcpu, leftwall, rightwall;
};

// Runs both sides in turn, runs pairs a set, three sets.
std::vector<setresult> paired(int runs, const runner& left, const runner& right, int setcount = sets) {
    std::vector<setresult> results;
    for (int set = 0; set < setcount; ++set) {
        std::vector<double> cpuratios, wallratios, leftcpu, rightcpu, leftwall, rightwall;
        for (int r = 0; r < runs; ++r) {
            const sample a = left(), b = right();
            cpuratios.push_back(a.cpu / b.cpu);
            wallratios.push_back(a.wall / b.wall);
            leftcpu.push_back(a.cpu);
            rightcpu.push_back(b.cpu);
            leftwall.push_back(a.wall);
            rightwall.push_back(b.wall);
        }
        results.push_back({median(cpuratios), median(wallratios), median(leftcpu), median(rightcpu), median(leftwall),
                           median(rightwall)});
    }
    return results;
}

// Which ratio a goal is of.
enum class measure { cpu, wall };

void printgoal(const char* what, const char* against, const std::optional<std::vector<setresult>>& result, double goal,
               measure judged = measure::cpu) {
    if (!result) {
        std::printf("%-32s %-28s not run: options not taken\n", what, against);
        return;
    }
    std::vector<double> cpus, walls;
    for (const setresult& r : *result) {
        cpus.push_back(r.cpuratio);
        walls.push_back(r.wallratio);
    }
    const setresult& middle = (*result)[result->size() / 2];
    std::printf("%-32s %-28s %7.1f %7.1f %7.1f %7.1f ", what, against, middle.leftcpu * 1e3, middle.rightcpu * 1e3,
                middle.leftwall * 1e3, middle.rightwall * 1e3);
    for (double c : cpus) std::printf(" %5.3f", c);
    std::printf("  |");
    for (double w : walls) std::printf(" %5.3f", w);
    const double judgedratio = median(judged == measure::cpu ? cpus : walls);
    if (goal > 0)
        std::printf("   %s <= %.2f %s", judged == measure::cpu ? "cpu" : "wall", goal,
                    judgedratio <= goal ? "met" : "NOT MET");
    std::printf("\n");
    std::fflush(stdout);
}

// The instructions the program runs under callgrind, or nothing where that cannot be learnt.
std::optional<double> instructions(const std::vector<std::string>& command, const fs::path& dir,
                                   const fs::path& answer) {
    const fs::path out = dir / "callgrind.out";
    std::vector<std::string> counted{"/usr/bin/valgrind", "--tool=callgrind", "--quiet",
                                     "--callgrind-out-file=" + out.string()};
    counted.insert(counted.end(), command.begin(), command.end());
    const pid_t pid = ::fork();
    if (pid == 0) execin(counted, dir, answer, ::open("/dev/null", O_WRONLY));
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("summary: ", 0) == 0) return std::stod(line.substr(9));
    }
    return std::nullopt;
}

// The memory of dravik exporting in each format: its own for 1 user, 8,000 users and 65,536, and
// its peak for 65,536. The fixed buffers (the reader's two blocks of the user file, the export's,
// the console's) are touched in full only by a file long enough to fill them, which 8,000 users'
// 1.9 MB is: what grows past that grows with the users, and nothing may (within 64 KiB). A text
// format's peak is 2 MiB at most; the spreadsheet's, whose deflater keeps its window, 4 MiB.
void memorygoals(const programs& p, const fs::path& one, const fs::path& filled, const fs::path& full) {
    std::printf(
        "\nmemory of dravik (KiB): its own (anonymous) at its exit for 1, 8,000 and 65,536 users, and its\n"
        "peak resident set for 65,536; goals: its own no more from 8,000 users to 65,536, within 64 KiB,\n"
        "and a peak of at most 2048 for a text format, 4096 for the spreadsheet:\n");
    std::printf("  %-11s %8s %8s %8s %12s %8s\n", "format", "1", "8,000", "65,536", "8,000 to all", "peak");
    for (const std::string& name : formatsof(p.dravik, one)) {
        const char* format = name.c_str();
        if (!takes(p.dravik, {"-F", format}, one)) {
            std::printf("  -F %-6s not run: options not taken\n", format);
            continue;
        }
        const std::vector<std::string> command{p.dravik, "-q", "-F", format, "all"};
        const memory few = programmemory(command, one, one / "all.txt"),
                     some = programmemory(command, filled, filled / "all.txt"),
                     many = programmemory(command, full, full / "all.txt");
        const long most = std::string_view(format) == "xlsx" ? 4096 : 2048, grown = many.own - some.own;
        std::printf("  -F %-8s %8ld %8ld %8ld %+12ld %8ld  grows: %s; at most %ld: %s\n", format, few.own, some.own,
                    many.own, grown, many.peak, grown <= 64 ? "met" : "NOT MET", most,
                    many.peak <= most ? "met" : "NOT MET");
    }
}

// The same sheet written by Python's XlsxWriter, from the JSON Lines of the same users; nothing
// where Debian's python3-xlsxwriter is not installed.
std::optional<runner> pythonsheet(const programs& p, const fs::path& dir, const fs::path& answer) {
    const char* python = "/usr/bin/python3";
    const pid_t pid = ::fork();
    if (pid == 0) execin({python, "-c", "import xlsxwriter"}, dir, answer, ::open("/dev/null", O_WRONLY));
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    runonce({p.dravik, "-q", "-F", "jsonl", "all"}, dir, answer, "/dev/null");
    const std::vector<std::string> command{python, XLSXWRITER_SHEET, (dir / "USER.JSONL").string(),
                                           (dir / "python.xlsx").string()};
    return runner([=] { return runonce(command, dir, answer, "/dev/null"); });
}

// The spreadsheet's floor: the members of the workbook dravik writes, unzipped once (by Python's
// zipfile) into files that xlsxfloor deflates as the export does; nothing where python3 is not
// installed.
std::optional<runner> xlsxfloor(const programs& p, const fs::path& dir, const fs::path& answer) {
    const fs::path members = dir / "members";
    fs::remove_all(members);
    fs::create_directories(members);
    runonce({p.dravik, "-q", "-F", "xlsx", "-o", "floor.xlsx", "all"}, dir, answer, "/dev/null");
    const std::string unzip =
        "import sys, zipfile\n"
        "book = zipfile.ZipFile(sys.argv[1])\n"
        "for i, info in enumerate(book.infolist()):\n"
        "    open('%s/%03d' % (sys.argv[2], i), 'wb').write(book.read(info))\n";
    const pid_t pid = ::fork();
    if (pid == 0)
        execin({"/usr/bin/python3", "-c", unzip, (dir / "floor.xlsx").string(), members.string()}, dir, answer,
               ::open("/dev/null", O_WRONLY));
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::vector<std::string> command{XLSXFLOOR_PATH};
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(members)) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    command.insert(command.end(), files.begin(), files.end());
    return runner([=] { return runonce(command, dir, answer, "/dev/null"); });
}

void goals(int runs, const programs& p, const fs::path& work) {
    const filecase full{"65,536 users", 65536, 12};
    const fs::path dir = work / "goals", cp437 = work / "goals-cp437", one = work / "goals-one",
                   filled = work / "goals-filled";
    for (const fs::path& d : {dir, cp437, one, filled}) fs::create_directories(d);
    writeusers(dir / "USER.BBS", full);
    writeusers(cp437 / "USER.BBS", full, true);
    writeusers(one / "USER.BBS", {"1 user", 1, 12});
    writeusers(filled / "USER.BBS", {"8,000 users", 8000, 12});
    invent::writebytes((filled / "all.txt").string(), "\n");
    const fs::path all = dir / "all.txt", keyx = dir / "keyx.txt";
    invent::writebytes(all.string(), "\n");
    invent::writebytes(keyx.string(), "X\n");
    invent::writebytes((cp437 / "all.txt").string(), "\n");
    invent::writebytes((one / "all.txt").string(), "\n");
    invent::writebytes((one / "keyx.txt").string(), "X\n");

    // A run of command in folder d with the answer of all users, to the null device.
    auto todevnull = [&](std::vector<std::string> command, const fs::path& d, const fs::path& answer) -> runner {
        return [=] { return runonce(command, d, answer, "/dev/null"); };
    };
    // The floor of this mode writing what command writes, learnt from one run.
    auto floorof = [&](const char* mode, const std::vector<std::string>& command, const fs::path& answer,
                       bool exports) -> runner {
        const fs::path captured = dir / "console.txt";
        runonce(command, dir, answer, captured.c_str());
        const auto [scanned, reported] = counts(captured);
        const std::string csv = exports ? std::to_string(fs::file_size(dir / "USER.CSV")) : "-1";
        return todevnull({p.floor, mode, std::to_string(scanned), std::to_string(reported),
                          std::to_string(fs::file_size(captured)), csv},
                         dir, answer);
    };
    auto ifknown =
        [&](const std::string& program, const std::vector<std::string>& options,
            const std::function<std::vector<setresult>()>& measure) -> std::optional<std::vector<setresult>> {
        if (!takes(program, options, dir)) return std::nullopt;
        return measure();
    };

    std::printf(
        "\ngoals, 65,536 users (stride 12): %d sets of %d pairs; the middle set's median ms, then each\n"
        "set's median ratio of processor time | of wall time:\n",
        sets, runs);
    std::printf("%-32s %-28s %7s %7s %7s %7s  %-17s   %-17s\n", "case", "against", "cpu", "cpu", "wall", "wall",
                "cpu ratio", "wall ratio");
    // The listings and the export against the floor that reads every block twice, as a reader
    // that never hands on a torn record must; and, for what it is, against the floor that reads
    // each block once.
    const std::tuple<const char*, std::vector<std::string>, fs::path, bool, double> scans[] = {
        {"dravik all (CSV)", {p.dravik}, all, true, 1.10},
        {"pellom all", {p.pellom}, all, false, 1.05},
        {"pellom key X", {p.pellom}, keyx, false, 1.05},
    };
    for (const auto& [what, command, answer, exports, goal] : scans) {
        printgoal(what, "stable-read floor",
                  paired(runs, todevnull(command, dir, answer), floorof("stable", command, answer, exports)), goal);
        printgoal("  the same", "block floor",
                  paired(runs, todevnull(command, dir, answer), floorof("block", command, answer, exports)), 0);
    }
    // The export named with -o, made durable before it takes its place: against the floor of a
    // durable replacement of the same bytes, in wall time, the waits for the disk included; and,
    // for what it is, against the dialogue's export written in place, which waits for no disk.
    const auto durablefloor = [&]() -> runner {
        const fs::path captured = dir / "console.txt";
        runonce({p.dravik, "-o", "FILE.CSV", "all"}, dir, all, captured.c_str());
        const auto [scanned, reported] = counts(captured);
        return todevnull({p.floor, "durable", std::to_string(scanned), std::to_string(reported),
                          std::to_string(fs::file_size(captured)), std::to_string(fs::file_size(dir / "FILE.CSV"))},
                         dir, all);
    };
    printgoal("dravik -o FILE all", "durable floor",
              ifknown(p.dravik, {"-o", "FILE"},
                      [&] {
                          return paired(runs, todevnull({p.dravik, "-o", "FILE.CSV", "all"}, dir, all), durablefloor());
                      }),
              1.10, measure::wall);
    printgoal("  the same", "dravik all (the dialogue)",
              ifknown(p.dravik, {"-o", "FILE"},
                      [&] {
                          return paired(runs, todevnull({p.dravik, "-o", "FILE.CSV", "all"}, dir, all),
                                        todevnull({p.dravik}, dir, all));
                      }),
              0, measure::wall);
    // The formats against the CSV: their own cost, written to the null device.
    for (const auto& [format, goal] : {std::pair{"jsonl", 1.25}, std::pair{"sql", 1.15}, std::pair{"html", 1.3}}) {
        const std::string what = std::string("dravik -F ") + format + " -o - all";
        printgoal(what.c_str(), "dravik -o - all (CSV)",
                  ifknown(p.dravik, {"-F", format},
                          [&] {
                              return paired(runs, todevnull({p.dravik, "-F", format, "-o", "-", "all"}, dir, all),
                                            todevnull({p.dravik, "-o", "-", "all"}, dir, all));
                          }),
                  goal);
    }
    printgoal("dravik --utf8 all, ASCII names", "dravik all",
              ifknown(p.dravik, {"--utf8"},
                      [&] {
                          return paired(runs, todevnull({p.dravik, "--utf8", "all"}, dir, all),
                                        todevnull({p.dravik, "all"}, dir, all));
                      }),
              1.1);
    printgoal("dravik --utf8 all, CP437 names", "dravik all",
              ifknown(p.dravik, {"--utf8"},
                      [&] {
                          return paired(runs, todevnull({p.dravik, "--utf8", "all"}, cp437, cp437 / "all.txt"),
                                        todevnull({p.dravik, "all"}, cp437, cp437 / "all.txt"));
                      }),
              0);
    printgoal("dravik -o - all | reader", "dravik -o - all > file",
              ifknown(p.dravik, {"-o", "-"},
                      [&] {
                          const std::vector<std::string> command{p.dravik, "-o", "-", "all"};
                          const std::string file = (dir / "export.out").string();
                          return paired(
                              runs, [&] { return runpiped(command, dir, all); },
                              [&] { return runonce(command, dir, all, file.c_str()); });
                      }),
              1.15, measure::wall);
    {
        const fs::path captured = dir / "listing.txt";
        runonce({p.pellom}, dir, all, captured.c_str());
        printgoal("pellom all on a terminal", "cat of its bytes to one",
                  paired(
                      runs, [&] { return runonterminal({p.pellom}, dir, all); },
                      [&] {
                          return runonterminal({"/bin/cat", captured.string()}, dir, all);
                      }),
                  1.5, measure::wall);
    }
    // The spreadsheet against its floor, and against the same sheet written in Python (a few
    // pairs in one set, as Python's side takes seconds): at least 20 times faster.
    const bool sheets = takes(p.dravik, {"-F", "xlsx"}, dir);
    if (!sheets) {
        printgoal("dravik -F xlsx all", "the same XML deflated", std::nullopt, 1.2);
    } else if (const std::optional<runner> floor = xlsxfloor(p, dir, all)) {
        printgoal("dravik -F xlsx all", "the same XML deflated",
                  paired(runs, todevnull({p.dravik, "-q", "-F", "xlsx", "-o", "-", "all"}, dir, all), *floor), 1.2);
    } else {
        std::printf("%-32s %-28s not run: python3 is not installed\n", "dravik -F xlsx all", "the same XML deflated");
    }
    if (!sheets) {
        printgoal("dravik -F xlsx all", "Python XlsxWriter, same", std::nullopt, 0.05);
    } else if (const std::optional<runner> python = pythonsheet(p, dir, all)) {
        printgoal("dravik -F xlsx all", "Python XlsxWriter, same",
                  paired(std::min(runs, 3), todevnull({p.dravik, "-q", "-F", "xlsx", "all"}, dir, all), *python, 1),
                  0.05);
    } else {
        std::printf("%-32s %-28s not run: python3-xlsxwriter is not installed\n", "dravik -F xlsx all",
                    "Python XlsxWriter, same");
    }
    memorygoals(p, one, filled, dir);

    std::printf("\ninstructions per user (callgrind; 65,536 users less 1 user, over 65,535):\n");
    if (!fs::exists("/usr/bin/valgrind")) {
        std::printf("  not counted: valgrind is not installed\n");
        return;
    }
    if (std::getenv("BENCH_NOCOUNT")) {
        std::printf("  not counted: BENCH_NOCOUNT is set\n");
        return;
    }
    // With the goal of each that has one.
    const std::tuple<const char*, std::vector<std::string>, double> counted[] = {
        {"dravik all (CSV)", {p.dravik}, 700},
        {"dravik -F jsonl all", {p.dravik, "-F", "jsonl", "all"}, 0},
        {"dravik -F sql all", {p.dravik, "-F", "sql", "all"}, 0},
        {"dravik -F xlsx all", {p.dravik, "-F", "xlsx", "all"}, 0},
        {"dravik -F html all", {p.dravik, "-F", "html", "all"}, 0},
        {"pellom all", {p.pellom}, 150},
        {"pellom key X", {p.pellom}, 0},
    };
    for (const auto& [what, command, goal] : counted) {
        const fs::path& answer = std::string_view(what) == "pellom key X" ? keyx : all;
        if (command.size() > 1 && !takes(p.dravik, {command[1], command[2]}, dir)) {
            std::printf("  %-22s not counted: options not taken\n", what);
            continue;
        }
        const std::optional<double> many = instructions(command, dir, answer),
                                    few = instructions(command, one, one / answer.filename());
        if (many && few) {
            const double peruser = (*many - *few) / 65535.0;
            std::printf("  %-22s %8.0f", what, peruser);
            if (goal > 0) std::printf("  <= %.0f %s", goal, peruser <= goal ? "met" : "NOT MET");
            std::printf("\n");
        } else
            std::printf("  %-22s not counted: the run failed under callgrind\n", what);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runsper = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::string only = argc > 2 ? argv[2] : "";
    const programs p = programsfrom(std::getenv("BENCH_PROGRAMS"));
    const fs::path work = fs::path(BENCH_WORKDIR);
    fs::create_directories(work);

    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (const char* cpu = std::getenv("BENCH_CPU"); cpu && *cpu) {
        // One processor for the benchmark and all it runs, which inherit it.
        CPU_SET(static_cast<std::size_t>(std::atoi(cpu)), &cpus);
        if (sched_setaffinity(0, sizeof cpus, &cpus) != 0) {
            std::fprintf(stderr, "bench: BENCH_CPU=%s is no processor of this machine\n", cpu);
            return 1;
        }
        std::printf("on processor %s alone\n", cpu);
    }
    sched_getaffinity(0, sizeof cpus, &cpus);
    std::printf("machine: %u hardware threads, %d usable by this process; %d runs a case, %d pairs a set\n\n",
                std::thread::hardware_concurrency(), CPU_COUNT(&cpus), runsper, runsper);

    const filecase files[] = {
        {"1 user", 1, 12},
        {"1,000 users", 1000, 12},
        {"65,536 users", 65536, 12},
        {"65,536 old 180-byte", 65536, 9},
    };
    const toolcase tools[] = {
        {"pellom all", p.pellom, "\n", false},
        {"pellom key X", p.pellom, "X\n", false},
        {"dravik all", p.dravik, "\n", true},
    };

    std::printf("%-20s %-13s %6s %9s %9s %9s %9s %7s %7s %7s %10s %8s\n", "file", "case", "users", "tool ms", "record",
                "block", "limit", "/record", "/block", "/limit", "users/s", "KiB");
    long rss_one[3] = {0, 0, 0}, rss_full[3] = {0, 0, 0};
    for (const filecase& f : files) {
        if (f.name.find(only) == std::string::npos) continue;
        const fs::path dir = work / (std::to_string(f.users) + "-stride" + std::to_string(f.stride));
        fs::create_directories(dir);
        writeusers(dir / "USER.BBS", f);

        for (std::size_t t = 0; t < std::size(tools); ++t) {
            const toolcase& tool = tools[t];
            const fs::path answer = dir / "answer.txt";
            invent::writebytes(answer.string(), tool.answer);

            // One run to learn what the tool writes; the floors write as much.
            const fs::path captured = dir / "console.txt";
            runonce({tool.program}, dir, answer, captured.c_str());
            const auto [scanned, reported] = counts(captured);
            const auto consolebytes = fs::file_size(captured);
            const long long csvbytes = tool.exports ? static_cast<long long>(fs::file_size(dir / "USER.CSV")) : -1;
            auto floor = [&](const char* mode) {
                return std::vector<std::string>{FLOOR_PATH,
                                                mode,
                                                std::to_string(scanned),
                                                std::to_string(reported),
                                                std::to_string(consolebytes),
                                                std::to_string(csvbytes)};
            };
            const std::vector<std::string> commands[] = {
                {tool.program}, floor("record"), floor("block"), floor("limit")};

            std::vector<sample> runs[4];
            std::vector<double> ratios[3];
            for (int r = 0; r < runsper; ++r) {
                for (std::size_t c = 0; c < 4; ++c) runs[c].push_back(runonce(commands[c], dir, answer, "/dev/null"));
                for (std::size_t c = 0; c < 3; ++c) ratios[c].push_back(runs[0].back().wall / runs[c + 1].back().wall);
            }
            const long toolpeak = peakmemory(commands[0], dir, answer);
            std::printf("%-20s %-13s %6lu %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f %7.2f %10.0f %8ld\n", f.name.c_str(),
                        tool.name.c_str(), scanned, medianwall(runs[0]) * 1e3, medianwall(runs[1]) * 1e3,
                        medianwall(runs[2]) * 1e3, medianwall(runs[3]) * 1e3, median(ratios[0]), median(ratios[1]),
                        median(ratios[2]), static_cast<double>(scanned) / medianwall(runs[0]), toolpeak);
            std::fflush(stdout);
            if (f.users == 1) rss_one[t] = toolpeak;
            if (f.users == 65536 && f.stride == 12) rss_full[t] = toolpeak;
        }
    }
    if (only.empty()) {
        std::printf("\npeak memory, 65,536 users against 1 user (stride 12):\n");
        for (std::size_t t = 0; t < std::size(tools); ++t)
            std::printf("  %-13s %+ld KiB\n", tools[t].name.c_str(), rss_full[t] - rss_one[t]);
    }
    if (only.empty() || only == "goals") goals(runsper, p, work);
    return 0;
}
