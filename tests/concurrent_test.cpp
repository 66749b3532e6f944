// A board writing USER.BBS meanwhile: a writer rewrites records, appends, truncates and changes
// record 0's length byte in a loop while pellom and dravik scan the file again and again. Every
// scan must end normally, with a whole USER.CSV of 38-column lines that matches the console;
// and no record is exported as it was half way through a write.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <linux/userfaultfd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harness/programrun.h"
#include "invent/invent.h"
#include "support/csvread.h"
#include "vornuser/vornuser.h"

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

    // Scans for a fixed time of trying: a busy machine makes fewer of them.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    int scans = 0;
    for (int i = 0; i < 2 || std::chrono::steady_clock::now() < deadline; ++i) {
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
    std::printf("%d scans in 15 s while the board made %ld changes\n", scans, changes);
    RecordProperty("scans", scans);
    RecordProperty("changes", static_cast<int>(changes));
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
    for (int run = 0; run == 0 || std::chrono::steady_clock::now() < deadline; ++run) {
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
    std::printf("%ld rows exported in 15 s while the board made %ld writes; %ld mixed two writes\n", rows, writes,
                mixed);
    RecordProperty("rows", static_cast<int>(rows));
    RecordProperty("mixed", static_cast<int>(mixed));
    EXPECT_EQ(mixed, 0);
}

// A board that rewrites its whole user file in place without pause, as a pack or a sort of the
// users does (truncated, then written back 512 users a write, each time in a letter of its own):
// for a fixed time of trying, each export that asks nothing is all the users of one version,
// each row whole, or the run fails and the last export stays as it was. No run ends well with a
// part. A board held up between its truncation and its writes (by a busy machine) shows a
// smaller board that no run can tell from one: --least, set to the board's users, refuses it.
TEST(BoardWritingMeanwhile, UnattendedExportIsTheWholeBoardOrFailsKeepingTheLast) {
#ifdef _WIN32
    GTEST_SKIP() << "the board truncates its file with POSIX calls while the run reads it";
#else
    constexpr std::uint32_t records = 16384;
    vorntest::tempdir dir;
    std::string whole;
    for (std::uint32_t n = 0; n < records; ++n) whole += letterrecord('A');
    dir.write("USER.BBS", whole);
    std::uint32_t state = 5;
    char letter = 'A';
    boardatwork board(dir.file("USER.BBS"), [&](boardfile& file) {
        state = state * 1664525u + 1013904223u;
        letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
        // Written back 512 users a write, as a pack goes through them.
        std::string chunk;
        for (std::uint32_t n = 0; n < 512; ++n) chunk += letterrecord(letter);
        file.truncate(0);
        for (std::uint32_t n = 0; n < records; n += 512) {
            file.writeat(std::uint64_t{n} * recordsize, chunk);
            std::this_thread::sleep_for(200us);
        }
        std::this_thread::sleep_for(std::chrono::microseconds((state >> 8) % 20000));
    });
    int runs = 0, wholeruns = 0, failedkept = 0, refused = 0, parts = 0;
    dir.write("users.csv", "the last good export\r\n");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (runs == 0 || std::chrono::steady_clock::now() < deadline) {
        ++runs;
        const std::string before = *dir.read("users.csv");
        vorntest::runoptions options;
        options.args = {"-q", "--wait=2", "--least=" + std::to_string(records), "-o", "users.csv", "all"};
        const vorntest::runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        const auto csv = vorntest::readcsv(dir.read("users.csv").value_or(""));
        ASSERT_TRUE(csv);
        if (r.exitcode != 0) {
            EXPECT_TRUE(r.exitcode == 100 || r.exitcode == 65)
                << (r.timedout ? "timed out; " : "") << "signal " << r.signal << "; " << r.err;
            EXPECT_EQ(dir.read("users.csv"), before);
            (r.exitcode == 65 ? refused : failedkept) += 1;
            continue;
        }
        bool onlywhole = csv->size() == records + 1;
        for (std::size_t i = 1; i < csv->size(); ++i)
            if (!oneletter((*csv)[i]) || (*csv)[i][0][0] != (*csv)[1][0][0]) onlywhole = false;
        (onlywhole ? wholeruns : parts) += 1;
    }
    board.stop();
    std::printf(
        "rewriting board, 30 s: %d runs: %d whole, %d failed keeping the last export, %d refused by --least, %d a "
        "part\n",
        runs, wholeruns, failedkept, refused, parts);
    EXPECT_EQ(parts, 0);
#endif
}

// A run that asks nothing, stopped at a known point of its scan (the console's pipe unread
// after its first names), meets a board that cuts or rewrites the user file there; then the
// pipe is read and the run goes on. Whatever the board did, no run ends well with fewer users
// than it saw: it exports the whole board, or fails with error 100 keeping the last export. A
// later run, which never saw the longer file, exports the board as it then is.
TEST(BoardWritingMeanwhile, NoTryExportsFewerUsersThanTheRunSaw) {
#ifdef _WIN32
    GTEST_SKIP() << "the board truncates its file with POSIX calls while the run reads it";
#else
    constexpr std::uint32_t records = 65536;
    std::string whole;
    for (std::uint32_t n = 0; n < records; ++n) whole += letterrecord('A');
    std::string rewritten;
    for (std::uint32_t n = 0; n < records; ++n) rewritten += letterrecord('B');
    struct Case {
        const char* name;
        void (*board)(boardfile& file, const std::string& rewritten);
        bool whole;           // whether the run may end well, with the whole board rewritten
        std::uint32_t later;  // the users a later run exports; 0: it fails too
    };
    const Case cases[] = {
        {"emptied", [](boardfile& file, const std::string&) { file.truncate(0); }, false, 0},
        {"cut to 300 users", [](boardfile& file, const std::string&) { file.truncate(std::uint64_t{300} * 240); },
         false, 300},
        {"written back in pieces with pauses",
         [](boardfile& file, const std::string& back) {
             file.truncate(0);
             for (std::size_t at = 0; at < back.size(); at += back.size() / 16) {
                 std::this_thread::sleep_for(60ms);
                 file.writeat(at, std::string_view(back).substr(at, back.size() / 16));
             }
         },
         true, records},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vorntest::tempdir dir;
        dir.write("USER.BBS", whole);
        dir.write("users.csv", "the last good export\r\n");
        vorntest::liveprogram run(DRAVIK_PATH, dir.path(), {.args = {"--wait=3", "-o", "users.csv", "all"}});
        ASSERT_TRUE(run.waitfor("          Name: ", 60s));  // the scan is under way, and waits for its reader
        std::thread board([&] {
            boardfile file(dir.file("USER.BBS"));
            c.board(file, rewritten);
        });
        const vorntest::runresult r = run.finish(120s);
        board.join();
        const auto csv = vorntest::readcsv(dir.read("users.csv").value_or(""));
        ASSERT_TRUE(csv);
        if (r.exitcode == 0) {
            EXPECT_TRUE(c.whole);
            EXPECT_EQ(csv->size(), records + 1);
            for (std::size_t i = 1; i < csv->size(); ++i) ASSERT_EQ((*csv)[i][0], std::string(36, 'B')) << i;
        } else {
            EXPECT_EQ(r.exitcode, 100) << r.signal;
            EXPECT_EQ(dir.read("users.csv"), "the last good export\r\n");
        }
        vorntest::runoptions later;
        later.args = {"-q", "--wait=0", "-o", "users.csv", "all"};
        const vorntest::runresult next = vorntest::runbuilt(DRAVIK_PATH, dir, later);
        EXPECT_EQ(next.exitcode, c.later > 0 ? 0 : 100) << next.err;
        if (c.later > 0) {
            EXPECT_EQ(vorntest::readcsv(*dir.read("users.csv"))->size(), c.later + 1);
        }
    }
#endif
}

// A board that appends users while unattended runs export, a few tens a second, or that is
// caught with its file empty at the open and writes it back whole a moment later: the runs end
// well with every user there was when their scan began, each whole.
TEST(BoardWritingMeanwhile, AppendedUsersAndAFileWrittenBackAtTheOpenAreNoFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "the board truncates its file with POSIX calls while the run reads it";
#else
    constexpr std::uint32_t records = 16384;
    std::string whole;
    for (std::uint32_t n = 0; n < records; ++n) whole += letterrecord('A');
    vorntest::tempdir dir;
    dir.write("USER.BBS", whole);
    {
        boardatwork board(dir.file("USER.BBS"), [](boardfile& file) {
            file.writeat(file.size(), letterrecord('C'));
            std::this_thread::sleep_for(20ms);  // some fifty users a second
        });
        int ended = 0;
        const int runs = 10;
        for (int run = 0; run < runs; ++run) {
            vorntest::runoptions options;
            options.args = {"-q", "-o", "users.csv", "all"};
            options.timeout = 120s;
            const vorntest::runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
            if (r.exitcode != 0) {
                EXPECT_EQ(r.exitcode, 100) << r.err;
                continue;
            }
            ++ended;
            const auto csv = vorntest::readcsv(*dir.read("users.csv"));
            ASSERT_TRUE(csv);
            EXPECT_GE(csv->size(), records + 1);
            for (std::size_t i = 1; i < csv->size(); ++i) ASSERT_TRUE(oneletter((*csv)[i])) << i;
        }
        std::printf("beside a board appending some fifty users a second: %d of %d runs ended well\n", ended, runs);
        EXPECT_GE(ended, runs - 1);
    }
    // Caught empty at the open: tried again once quiet, and the board has written it back.
    dir.write("USER.BBS", "");
    std::thread board([&] {
        std::this_thread::sleep_for(300ms);
        boardfile file(dir.file("USER.BBS"));
        file.writeat(0, whole);
    });
    vorntest::runoptions options;
    options.args = {"-q", "-o", "users.csv", "all"};
    const vorntest::runresult r = vorntest::runbuilt(DRAVIK_PATH, dir, options);
    board.join();
    EXPECT_EQ(r.exitcode, 0) << r.err;
    EXPECT_EQ(vorntest::readcsv(dir.read("users.csv").value_or(""))->size(), records + 1);
#endif
}

#ifndef _WIN32
// Whether a stored record holds one letter in every byte of every text, as the hot-set board
// writes each record: a record read half before and half after one of its writes does not.
bool oneletterrecord(vorn::recordbytes record) {
    const std::uint8_t letter = record[0];
    for (const auto& [offset, size] :
         {std::pair<std::size_t, std::size_t>{0, 36}, {36, 36}, {72, 21}, {93, 15}, {112, 16}, {214, 10}, {224, 10}})
        for (std::size_t i = 0; i < size; ++i)
            if (record[offset + i] != letter) return false;
    return letter >= 'A' && letter <= 'Z';
}

struct tearcount {
    long long rows = 0, torn = 0, writes = 0;
};

// Scans a file of 4,096 records again and again with the user file library, as the programs
// read it, for the time of trying, while a board rewrites random records of it, each with one
// pwrite of the whole record; counts the rows read that mix two writes.
tearcount hotsettears(const std::string& folder, std::chrono::seconds trying, bool onerecord = false) {
    constexpr std::uint32_t records = 4096;
    const std::string path = folder + "/USER.BBS";
    std::string userfile;
    for (std::uint32_t n = 0; n < records; ++n) userfile += letterrecord(static_cast<char>('A' + n % 26));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(userfile.data(), static_cast<std::streamsize>(userfile.size()));
    }
    std::vector<std::string> letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) letters.push_back(letterrecord(letter));
    std::atomic<bool> stop{false};
    std::atomic<long long> writes{0};
    std::thread board([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        std::uint32_t state = 7;
        while (!stop) {
            state = state * 1664525u + 1013904223u;
            const std::string& record = letters[(state >> 8) % letters.size()];
            // One record only: record 17, which crosses the file's first page.
            const off_t at = off_t{240} * (onerecord ? 17 : (state >> 12) % records);
            if (::pwrite(fd, record.data(), record.size(), at) != 240) break;
            ++writes;
        }
        ::close(fd);
    });
    tearcount count;
    vorn::vornuserstartup();
    vorn::useuserfile(path.c_str());
    const auto deadline = std::chrono::steady_clock::now() + trying;
    while (std::chrono::steady_clock::now() < deadline) {
        const vorn::userfilescan scan;
        for (std::uint32_t n = 0; n < records; ++n) {
            const std::optional<vorn::recordbytes> record = vorn::readvornrecord(static_cast<std::uint16_t>(n));
            if (!record) break;
            ++count.rows;
            if (!oneletterrecord(*record)) ++count.torn;
        }
    }
    stop = true;
    board.join();
    vorn::useuserfile(nullptr);
    count.writes = writes;
    return count;
}
#endif

#ifndef _WIN32
// Random records of the file, or one record that crosses a page, rewritten without pause by a
// board that writes each with one pwrite, on the temporary folder's file system and on tmpfs:
// no row read mixes two writes.
void expectnotorn(bool onerecord) {
    // Rows read for a fixed time of trying on each file system (VORN_TEAR_SECONDS for a longer
    // measure): a busy machine reads fewer of them.
    const char* given = std::getenv("VORN_TEAR_SECONDS");
    const auto trying = std::chrono::seconds(given ? std::atoll(given) : 12);
    struct filesystem {
        const char* name;
        std::string folder;
    };
    vorntest::tempdir build;  // on the file system of the temporary folder
    std::vector<filesystem> systems = {{"the temporary folder's", build.path()}};
    if (std::filesystem::is_directory("/dev/shm")) systems.push_back({"tmpfs (/dev/shm)", "/dev/shm"});
    for (const filesystem& fs : systems) {
        std::string folder = fs.folder;
        if (folder == "/dev/shm") {
            folder += "/vorn-tears-" + std::to_string(::getpid());
            std::filesystem::create_directory(folder);
        }
        const tearcount count = hotsettears(folder, trying, onerecord);
        if (fs.folder == "/dev/shm") std::filesystem::remove_all(folder);
        std::printf("%s, %s: %lld rows read in %lld s while the board made %lld writes; %lld torn (%.2f per million)\n",
                    fs.name, onerecord ? "one hot record" : "a hot set", count.rows,
                    static_cast<long long>(trying.count()), count.writes, count.torn,
                    1e6 * static_cast<double>(count.torn) / static_cast<double>(std::max(count.rows, 1LL)));
        EXPECT_EQ(count.torn, 0) << fs.name;
        EXPECT_GT(count.rows, 0) << fs.name;
    }
}
#endif

TEST(BoardWritingMeanwhile, NoRowTornByAHotSetOfWholeRecordWrites) {
#ifdef _WIN32
    GTEST_SKIP() << "the board's writes are POSIX pwrites here";
#else
    expectnotorn(false);
#endif
}

TEST(BoardWritingMeanwhile, NoRowTornByOneHotRecordCrossingAPage) {
#ifdef _WIN32
    GTEST_SKIP() << "the board's writes are POSIX pwrites here";
#else
    expectnotorn(true);
#endif
}

#ifndef _WIN32
// A board's write held half done: the record's bytes come from a buffer whose end lies in a
// page that is not there yet, so the kernel copies the first part of the record into the file,
// then waits (holding the file, as a write does) until the test hands it the page. Meanwhile
// the file holds the record half old, half new.
class stalledwrite {
public:
    stalledwrite(int fd, std::uint64_t offset, const std::string& record, std::size_t firstpart)
        : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))), record_(record) {
        uffd_ = static_cast<int>(::syscall(SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK));
        if (uffd_ < 0) return;
        uffdio_api api = {};
        api.api = UFFD_API;
        area_ =
            static_cast<char*>(::mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (::ioctl(uffd_, UFFDIO_API, &api) != 0 || area_ == MAP_FAILED) return;
        // The record's first part at the end of the first page, which is there; the rest in the
        // second, which is not.
        source_ = area_ + page_ - firstpart;
        std::copy_n(record.data(), firstpart, source_);
        uffdio_register reg = {};
        reg.range = {reinterpret_cast<std::uintptr_t>(area_ + page_), page_};
        reg.mode = UFFDIO_REGISTER_MODE_MISSING;
        if (::ioctl(uffd_, UFFDIO_REGISTER, &reg) != 0) return;
        writer_ = std::thread(
            [this, fd, offset] { written_ = ::pwrite(fd, source_, record_.size(), static_cast<off_t>(offset)); });
        pollfd p{uffd_, POLLIN, 0};
        stalled_ = ::poll(&p, 1, 5000) == 1;  // the writer has reached the missing page
    }
    ~stalledwrite() {
        finish();
        if (area_ && area_ != MAP_FAILED) ::munmap(area_, 2 * page_);
        if (uffd_ >= 0) ::close(uffd_);
    }

    bool stalled() const { return stalled_; }

    // Hands the writer the rest of the record; the write goes on and ends.
    void finish() {
        if (!writer_.joinable()) return;
        std::vector<char> rest(page_, 0);
        const std::size_t firstpart = static_cast<std::size_t>(area_ + page_ - source_);
        std::copy(record_.begin() + static_cast<std::ptrdiff_t>(firstpart), record_.end(), rest.begin());
        uffdio_copy copy = {};
        copy.dst = reinterpret_cast<std::uintptr_t>(area_ + page_);
        copy.src = reinterpret_cast<std::uintptr_t>(rest.data());
        copy.len = page_;
        ::ioctl(uffd_, UFFDIO_COPY, &copy);
        writer_.join();
    }
    ssize_t written() const { return written_; }

private:
    std::size_t page_;
    std::string record_;
    int uffd_ = -1;
    char* area_ = nullptr;
    char* source_ = nullptr;
    std::thread writer_;
    bool stalled_ = false;
    ssize_t written_ = -1;
};
#endif

// The write the hot-set test can only hope to catch, made to happen: the board stalls in the
// middle of writing record 17, which crosses a page of the file, while dravik's reader scans.
TEST(BoardWritingMeanwhile, RecordWrittenAcrossAPageIsNotReadHalfWay) {
#ifdef _WIN32
    GTEST_SKIP() << "the stalled write is made with Linux's userfaultfd";
#else
    vorntest::tempdir temporary;
    std::vector<std::pair<std::string, std::string> > systems = {{"the temporary folder's", temporary.path()}};
    const std::string shm = "/dev/shm/vorn-stalled-" + std::to_string(::getpid());
    if (std::filesystem::create_directory(shm)) systems.emplace_back("tmpfs (/dev/shm)", shm);
    enum class readway { scan, scanopenedbefore, single };
    for (const auto& [name, folder] : systems) {
        // pellom's and dravik's scan, opened once the write has stalled or before it began, and
        // sarnet's single read.
        for (readway how : {readway::scan, readway::scanopenedbefore, readway::single}) {
            const bool scan = how != readway::single;
            SCOPED_TRACE(name + (how == readway::scan               ? ", a scan"
                                 : how == readway::scanopenedbefore ? ", a scan opened before the write"
                                                                    : ", a single read"));
            const std::string path = folder + "/USER.BBS";
            std::string userfile;
            for (std::uint32_t n = 0; n < 40; ++n) userfile += letterrecord('A');
            {
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out.write(userfile.data(), static_cast<std::streamsize>(userfile.size()));
            }
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            vorn::vornuserstartup();
            vorn::useuserfile(path.c_str());
            std::optional<vorn::userfilescan> held;
            if (how == readway::scanopenedbefore) held.emplace();  // the open's own wait is past
            // Record 17 crosses the file's first page; the board writes 200 of its bytes, and
            // waits for the rest.
            stalledwrite write(fd, std::uint64_t{17} * 240, letterrecord('Z'), 200);
            if (!write.stalled()) {
                ::close(fd);
                std::filesystem::remove_all(shm);
                GTEST_SKIP() << "no write can be held half done here (userfaultfd needs privileges, or "
                                "vm.unprivileged_userfaultfd)";
            }
            // The reader reads meanwhile; the board finishes its write a little later.
            std::optional<std::string> read17;
            std::thread reader([&] {
                if (how == readway::scan) held.emplace();
                for (std::uint16_t n = 0; n < 40; ++n) {
                    if (!scan && n != 17) continue;
                    const std::optional<vorn::recordbytes> record = vorn::readvornrecord(n);
                    if (record && n == 17) read17 = std::string(record->begin(), record->end());
                }
            });
            std::this_thread::sleep_for(200ms);
            write.finish();
            reader.join();
            held.reset();
            vorn::useuserfile(nullptr);
            ::close(fd);
            EXPECT_EQ(write.written(), 240);
            ASSERT_TRUE(read17);
            const auto bytes = reinterpret_cast<const std::uint8_t*>(read17->data());
            EXPECT_TRUE(oneletterrecord(vorn::recordbytes(bytes, 240)))
                << "half old, half new: " << read17->substr(0, 40);
        }
    }
    std::filesystem::remove_all(shm);
#endif
}

}  // namespace
