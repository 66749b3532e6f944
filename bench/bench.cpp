// The benchmark: generates invented user files of 1, 1,000 and 65,536 users (stride 12) and of
// 65,536 old 180-byte users (stride 9), times pellom (all users, and key X, held by about 1 in
// 100) and dravik (all users) on each, and beside each the three floors that write the same
// bytes without decoding (a pread per record, whole records 64 KiB at a time, and the file read
// through with no notion of records), several runs each, in turn. Prints the median wall time
// of each, users per second, the tool's peak resident memory, and the median over the runs of
// the ratio of tool to each floor.
//
// usage: bench [runs per case, default 21] [only the files whose name has this text]
// (run by: cmake --workflow --preset bench)
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "invent/invent.h"

namespace {

namespace fs = std::filesystem;

struct sample {
    double seconds;
};

// Runs program in dir with the answer file as standard input and standard output to outpath.
sample runonce(const std::vector<std::string>& command, const fs::path& dir, const fs::path& answer,
               const char* outpath) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int in = ::open(answer.c_str(), O_RDONLY);
        const int out = ::open(outpath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        std::vector<std::string> args = command;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: %s failed (status %d)\n", command[0].c_str(), status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(stop - start).count()};
}

double median(std::vector<sample> samples) {
    std::sort(samples.begin(), samples.end(), [](const sample& a, const sample& b) { return a.seconds < b.seconds; });
    return samples[samples.size() / 2].seconds;
}

// The program's own peak resident memory, measured through memprobe.
long peakmemory(std::vector<std::string> command, const fs::path& dir, const fs::path& answer) {
    const fs::path result = dir / "peak.txt";
    command.insert(command.begin(), {MEMPROBE_PATH, result.string()});
    runonce(command, dir, answer, "/dev/null");
    std::ifstream in(result);
    long kib = 0;
    in >> kib;
    return kib;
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

// Writes the invented users one record at a time. The driver stays small this way: a forked
// child's peak memory counts the driver's pages until the exec, and would hide the tool's own.
void writeusers(const fs::path& path, const filecase& f) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::size_t length = 20 * std::size_t{f.stride};
    for (std::uint32_t n = 0; n < f.users; ++n) {
        invent::storeduser user = invent::inventuser(n);
        if (n == 0) user.struct_len = static_cast<std::uint8_t>(f.stride == 9 ? 0 : f.stride);
        const invent::storedbytes record = invent::packstored(user);
        std::string slot(length, '\0');
        std::copy_n(record.begin(), std::min(length, record.size()), slot.begin());
        out.write(slot.data(), static_cast<std::streamsize>(slot.size()));
    }
}

struct toolcase {
    std::string name;
    std::string program;
    std::string answer;
    bool exports;
};

}  // namespace

int main(int argc, char** argv) {
    const int runsper = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string only = argc > 2 ? argv[2] : "";
    const fs::path work = fs::path(BENCH_WORKDIR);
    fs::create_directories(work);

    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    std::printf("machine: %u hardware threads, %d usable by this process; %d runs per case, median shown\n\n",
                std::thread::hardware_concurrency(), CPU_COUNT(&cpus), runsper);

    const filecase files[] = {
        {"1 user", 1, 12},
        {"1,000 users", 1000, 12},
        {"65,536 users", 65536, 12},
        {"65,536 old 180-byte", 65536, 9},
    };
    const toolcase tools[] = {
        {"pellom all", PELLOM_PATH, "\n", false},
        {"pellom key X", PELLOM_PATH, "X\n", false},
        {"dravik all", DRAVIK_PATH, "\n", true},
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
            std::vector<sample> ratios[3];
            for (int r = 0; r < runsper; ++r) {
                for (std::size_t c = 0; c < 4; ++c) runs[c].push_back(runonce(commands[c], dir, answer, "/dev/null"));
                for (std::size_t c = 0; c < 3; ++c)
                    ratios[c].push_back({runs[0].back().seconds / runs[c + 1].back().seconds});
            }
            const long toolpeak = peakmemory(commands[0], dir, answer);
            std::printf("%-20s %-13s %6lu %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f %7.2f %10.0f %8ld\n", f.name.c_str(),
                        tool.name.c_str(), scanned, median(runs[0]) * 1e3, median(runs[1]) * 1e3, median(runs[2]) * 1e3,
                        median(runs[3]) * 1e3, median(ratios[0]), median(ratios[1]), median(ratios[2]),
                        static_cast<double>(scanned) / median(runs[0]), toolpeak);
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
    return 0;
}
