// A board writing USER.BBS meanwhile: a writer rewrites records, appends, truncates and changes
// record 0's length byte in a loop while pellom and dravik scan the file again and again. Every
// scan must end normally, with a whole USER.CSV of 38-column lines that matches the console;
// and no record is exported as it was half way through a write.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harness/programrun.h"
#include "invent/invent.h"
#include "support/csvread.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t recordsize = 240;
constexpr std::uint32_t maxrecords = 4000;

std::string record(std::uint32_t seed) {
    const auto bytes = invent::packstored(invent::inventuser(seed));
    return std::string(bytes.begin(), bytes.end());
}

// The board's own handle on its user file: every write goes out at once, as one write.
class boardfile {
public:
    explicit boardfile(const std::string& path) : path_(path) {
        file_.rdbuf()->pubsetbuf(nullptr, 0);
        file_.open(path, std::ios::in | std::ios::out | std::ios::binary);
    }
    void writeat(std::uint64_t offset, std::string_view bytes) {
        file_.seekp(static_cast<std::streamoff>(offset));
        file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file_.flush();
    }
    std::uint64_t size() const { return std::filesystem::file_size(path_); }
    void truncate(std::uint64_t size) { std::filesystem::resize_file(path_, size); }

private:
    std::string path_;
    std::fstream file_;
};

// One change of the kind a board makes, chosen by the random state.
void change(boardfile& board, std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t r = state >> 8;
    const std::uint32_t index = r % maxrecords;
    switch (r % 5) {
        case 0:
        case 1:  // rewrite one user in place
            board.writeat(std::uint64_t{index} * recordsize, record(r));
            break;
        case 2: {  // a new user at the end
            const std::uint64_t end = board.size();
            if (end < std::uint64_t{maxrecords} * recordsize) board.writeat(end, record(r));
            break;
        }
        case 3:  // truncated, not always at a record boundary
            board.truncate(std::uint64_t{index} * recordsize + (r & 1 ? 0 : r % recordsize));
            break;
        default: {  // record 0 claims another length
            const char lengths[] = {0, 9, 12, 20};
            board.writeat(161, std::string_view(&lengths[r % 4], 1));
            break;
        }
    }
}

// A board at work on its user file in a thread of its own, from construction to destruction:
// step(file) makes one change. A failed assertion cannot leave the thread running.
class boardatwork {
public:
    template <typename Step>
    boardatwork(const std::string& path, Step step)
        : thread_([this, path, step]() mutable {
              boardfile file(path);
              while (!stop_) {
                  step(file);
                  ++changes_;
              }
          }) {}
    ~boardatwork() { stop(); }
    boardatwork(const boardatwork&) = delete;
    boardatwork& operator=(const boardatwork&) = delete;

    // Stops the board; returns how many changes it made.
    long stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return changes_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> changes_{0};
    std::thread thread_;
};

TEST(BoardWritingMeanwhile, ScansEndNormallyWithWholeLines) {
    vorntest::tempdir dir;
    std::vector<invent::storeduser> users;
    for (std::uint32_t n = 0; n < 2000; ++n) users.push_back(invent::inventuser(n));
    dir.write("USER.BBS", invent::buildfile(users, 12));

    std::uint32_t state = 2024;
    long made = 0;
    boardatwork board(dir.file("USER.BBS"), [&state, &made](boardfile& file) {
        change(file, state);
        if (++made % 64 == 0) std::this_thread::sleep_for(100us);
    });

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int scans = 0;
    for (int i = 0; i < 200 && std::chrono::steady_clock::now() < deadline; ++i) {
        const bool exporting = i % 2 == 1;
        vorntest::runoptions options;
        options.input = i % 4 == 2 ? "A\n" : "\n";
        const vorntest::runresult r = vorntest::runbuilt(exporting ? DRAVIK_PATH : PELLOM_PATH, dir, options);
        ++scans;
        ASSERT_EQ(r.exitcode, 0) << "scan " << i << ", signal " << r.signal << (r.timedout ? ", hung" : "");
        const std::string ending = " users reported, \r\n";
        ASSERT_GE(r.out.size(), ending.size());
        EXPECT_EQ(r.out.substr(r.out.size() - ending.size()), ending);
        if (exporting) {
            const auto records = vorntest::readcsv(*dir.read("USER.CSV"));
            ASSERT_TRUE(records) << "scan " << i << ": USER.CSV is not whole";
            for (const auto& line : *records) ASSERT_EQ(line.size(), 38u);
            const std::string reported = std::to_string(records->size() - 1) + " users reported, \r\n";
            EXPECT_EQ(r.out.substr(r.out.size() - reported.size()), reported);
        }
    }
    const long changes = board.stop();
    std::printf("%d scans while the board made %ld changes\n", scans, changes);
    RecordProperty("scans", scans);
    RecordProperty("changes", static_cast<int>(changes));
    EXPECT_GE(scans, 20);
}

// A record whose text fields are all full of the one letter.
std::string letterrecord(char letter) {
    invent::storeduser u;
    const auto fill = [letter](std::size_t size) { return std::string(size, letter); };
    u.name = fill(36);
    u.city = fill(36);
    u.alias = fill(21);
    u.phone = fill(15);
    u.pwd = fill(16);
    u.msg = fill(10);
    u.files = fill(10);
    const auto bytes = invent::packstored(u);
    return std::string(bytes.begin(), bytes.end());
}

// Whether every text column of an exported row holds one and the same letter.
bool oneletter(const vorntest::csvrecord& row) {
    const std::string& name = row[0];
    for (std::size_t column : {0u, 1u, 2u, 3u, 35u, 36u}) {
        for (char c : row[column])
            if (c != name[0]) return false;
    }
    return !name.empty();
}

// The board rewrites whole records, each with one write, while dravik exports: a record read
// while it was being written would mix the letters of two writes. No exported row may.
TEST(BoardWritingMeanwhile, NoExportedRowMixesTwoWrites) {
    constexpr std::uint32_t records = 3000;
    vorntest::tempdir dir;
    std::string userfile;
    for (std::uint32_t n = 0; n < records; ++n) userfile += letterrecord(static_cast<char>('A' + n % 26));
    dir.write("USER.BBS", userfile);

    // Each record the board writes is ready before it starts, as a board's own record buffer is.
    std::vector<std::string> letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) letters.push_back(letterrecord(letter));
    std::uint32_t state = 99;
    boardatwork board(dir.file("USER.BBS"), [&](boardfile& file) {
        state = state * 1664525u + 1013904223u;
        file.writeat(std::uint64_t{(state >> 12) % records} * recordsize, letters[(state >> 8) % letters.size()]);
    });

    long rows = 0, mixed = 0;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    for (int run = 0; run < 100 && (run < 10 || std::chrono::steady_clock::now() < deadline); ++run) {
        vorntest::runoptions options;
        options.input = "\n";
        const vorntest::runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        ASSERT_EQ(r.exitcode, 0);
        const auto csv = vorntest::readcsv(*dir.read("USER.CSV"));
        ASSERT_TRUE(csv);
        ASSERT_EQ(csv->size(), records + 1);
        for (std::size_t i = 1; i < csv->size(); ++i) {
            ++rows;
            if (!oneletter((*csv)[i])) ++mixed;
        }
    }
    const long writes = board.stop();
    std::printf("%ld rows exported while the board made %ld writes; %ld mixed two writes\n", rows, writes, mixed);
    RecordProperty("rows", static_cast<int>(rows));
    RecordProperty("mixed", static_cast<int>(mixed));
    EXPECT_EQ(mixed, 0);
    EXPECT_GE(rows, 10 * long{records});
}

}  // namespace
