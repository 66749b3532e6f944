// A board writing USER.BBS meanwhile: a writer rewrites records, appends, truncates and changes
// record 0's length byte in a loop while pellom and dravik scan the file again and again. Every
// scan must end normally, with a whole USER.CSV of 38-column lines that matches the console.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "harness/csvread.h"
#include "harness/programrun.h"
#include "invent/userbuild.h"

namespace {

using namespace std::chrono_literals;

constexpr std::size_t recordsize = 240;
constexpr std::uint32_t maxrecords = 4000;

std::string record(std::uint32_t seed) {
    const auto bytes = vornbuild::packstored(vornbuild::inventuser(seed));
    return std::string(bytes.begin(), bytes.end());
}

// One change of the kind a board makes, chosen by the random state.
void change(int fd, std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t r = state >> 8;
    const std::uint32_t index = r % maxrecords;
    switch (r % 5) {
    case 0:
    case 1: {  // rewrite one user in place
        const std::string bytes = record(r);
        (void)::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(index * recordsize));
        break;
    }
    case 2: {  // a new user at the end
        const std::string bytes = record(r);
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end < static_cast<off_t>(maxrecords * recordsize))
            (void)::pwrite(fd, bytes.data(), bytes.size(), end);
        break;
    }
    case 3:  // truncated, not always at a record boundary
        (void)::ftruncate(fd, static_cast<off_t>(index * recordsize + (r & 1 ? 0 : r % recordsize)));
        break;
    default: {  // record 0 claims another length
        const char lengths[] = {0, 9, 12, 20};
        (void)::pwrite(fd, &lengths[r % 4], 1, 161);
        break;
    }
    }
}

TEST(BoardWritingMeanwhile, ScansEndNormallyWithWholeLines) {
    vorntest::tempdir dir;
    std::vector<vornbuild::storeduser> users;
    for (std::uint32_t n = 0; n < 2000; ++n) users.push_back(vornbuild::inventuser(n));
    dir.write("USER.BBS", vornbuild::buildfile(users, 12));

    std::atomic<bool> stop{false};
    std::atomic<long> changes{0};
    std::thread board([&] {
        int fd = ::open(dir.file("USER.BBS").c_str(), O_WRONLY);
        std::uint32_t state = 2024;
        while (!stop) {
            change(fd, state);
            ++changes;
            if (changes % 64 == 0) std::this_thread::sleep_for(100us);
        }
        ::close(fd);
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
    stop = true;
    board.join();
    std::printf("%d scans while the board made %ld changes\n", scans, changes.load());
    RecordProperty("scans", scans);
    RecordProperty("changes", static_cast<int>(changes.load()));
    EXPECT_GE(scans, 20);
}

}  // namespace
