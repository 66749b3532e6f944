// Failures of the machine: every write of the console and of USER.CSV made to fail after a
// given number of bytes, once or for good, and the real broken paths (a full device, closed
// standard streams, unreadable files, a removed working directory). Each must stop the program
// with the right run-time error number, keep what was written before, and never end looking
// like a success.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>

#include "harness/fixtures.h"
#include "harness/programrun.h"
#include "invent/invent.h"
#include "platform/files.h"
#include "runtime/textfile.h"
#include "support/csvread.h"
#include "support/faultsink.h"
#include "support/memstreams.h"
#include "support/programs.h"

namespace {

namespace fs = std::filesystem;
using vorntest::faultsink;
using vorntest::program;
using vorntest::tempdir;

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
        // Enough users for USER.CSV and the listing to pass the 64 KiB buffers several times.
        dir_.write("USER.BBS", invent::inventedfile(3000));
    }
    void TearDown() override { fs::current_path(previous_); }

    // Runs a program's main block with the console and USER.CSV given; returns the exit code.
    // sarnet is asked for user 999, whose record is long enough to pass its buffer too.
    int run(const program& which, vorn::outsink& screen, vorn::outputfiles& files) {
        vorntest::memsource keyboard(&which == &vorntest::sarnet ? "999\n" : std::string(which.answer));
        return vorntest::runinprocess(which, keyboard, screen, files);
    }

    // The console and USER.CSV of a run with nothing failing.
    std::pair<std::string, std::string> clean(const program& which) {
        vorntest::memsink screen;
        EXPECT_EQ(run(which, screen, vorn::osoutputfiles()), 0);
        return {screen.text, dir_.read("USER.CSV").value_or("")};
    }

    tempdir dir_;
    fs::path previous_;
};

struct FaultCase {
    int error;
    int code;
    faultsink::repeat mode;
};

const FaultCase faultcases[] = {
    {ENOSPC, 101, faultsink::repeat::once},
    {ENOSPC, 101, faultsink::repeat::persistent},
    {EIO, 5, faultsink::repeat::once},
    {EIO, 5, faultsink::repeat::persistent},
};

TEST_F(Faults, ConsoleWriteFailures) {
    for (const program& which : vorntest::programs()) {
        const std::string full = clean(which).first;
        for (std::size_t after : {std::size_t{0}, std::size_t{10}, full.size() / 2, full.size() - 1}) {
            for (const FaultCase& c : faultcases) {
                SCOPED_TRACE(testing::Message() << which.name << ", after " << after << " bytes, errno " << c.error
                                                << (c.mode == faultsink::repeat::once ? " once" : " for good"));
                vorntest::memsink screen;
                faultsink failing(screen, after, c.error, c.mode);
                EXPECT_EQ(run(which, failing, vorn::osoutputfiles()), c.code);
                if (c.mode == faultsink::repeat::persistent) {
                    // Nothing gets past the failure, not even the message.
                    EXPECT_EQ(screen.text, full.substr(0, after));
                } else {
                    // What was buffered goes out after the failure, then the message, even
                    // when the failed write was the last one.
                    const std::string message(
                        vorn::runerrormessage(c.code, {vorn::at::console_output, vorn::at::write}));
                    ASSERT_GE(screen.text.size(), message.size());
                    const std::size_t shown = screen.text.size() - message.size();
                    EXPECT_LE(shown, full.size());
                    EXPECT_GE(shown, after);
                    EXPECT_EQ(screen.text, full.substr(0, shown) + message);
                }
            }
        }
    }
}

// The length of the whole lines in the first bytes of text (no line of it holds CR LF inside).
std::size_t wholelines(const std::string& text, std::size_t bytes) {
    const std::size_t end = bytes < 2 ? std::string::npos : text.rfind("\r\n", bytes - 2);
    return end == std::string::npos ? 0 : end + 2;
}

TEST_F(Faults, ExportFileWriteFailures) {
    const auto [console, csv] = clean(vorntest::dravik);
    ASSERT_GT(csv.size(), 3 * vorn::outputbuffersize);
    const std::size_t header = 245;
    for (std::size_t after : {std::size_t{0}, std::size_t{100}, header, csv.size() / 2, csv.size() - 1}) {
        for (const FaultCase& c : faultcases) {
            SCOPED_TRACE(testing::Message() << "after " << after << " bytes, errno " << c.error);
            vorntest::memsink screen;
            vorntest::faultyfiles files(vorn::osoutputfiles(), after, c.error, c.mode);
            EXPECT_EQ(run(vorntest::dravik, screen, files), c.code);
            // USER.CSV keeps the whole lines that reached it, and no part of the next.
            EXPECT_EQ(dir_.read("USER.CSV"), csv.substr(0, wholelines(csv, after)));
            // The console stops with the error of USER.CSV; no count lines.
            // The last byte goes out with the close; the others with a write in the scan.
            const std::uint16_t where = after == csv.size() - 1 ? vorn::at::close : vorn::at::write;
            const std::string message(vorn::runerrormessage(c.code, {vorn::at::export_file, where}));
            ASSERT_GE(screen.text.size(), message.size());
            EXPECT_EQ(screen.text.substr(screen.text.size() - message.size()), message);
            EXPECT_EQ(screen.text.find("users scanned"), std::string::npos);
            EXPECT_EQ(console.substr(0, screen.text.size() - message.size()),
                      screen.text.substr(0, screen.text.size() - message.size()));
        }
    }
}

const std::string unable = "\r\nEnter User Number to Read? \r\n\r\nUnable to read USER.BBS\r\n\r\n";
const std::string listing_zero =
    "List what key? \r\nReporting All Users\r\n\r\n\r\n0 users scanned, \r\n0 users reported, \r\n";

// A user file that cannot be read is no run-time error: sarnet cannot show the user, pellom
// and dravik find no users.
void expectnousers(vorntest::brokenuserfile kind) {
    for (const program& which : vorntest::programs()) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " / " << which.name);
        tempdir dir;
        vorntest::placeuserfile(dir, kind);
        vorntest::runoptions options;
        options.input = which.answer;
        options.unprivileged = kind == vorntest::brokenuserfile::unreadable;  // root reads any file
        const vorntest::runresult r = vorntest::runbuilt(which.path, dir, options);
        if (r.unprivileged_unavailable) GTEST_SKIP() << "no unprivileged user can run the programs here";
        const bool shows = &which == &vorntest::sarnet, exports = &which == &vorntest::dravik;
        EXPECT_EQ(r.exitcode, shows ? 1 : 0);
        EXPECT_EQ(r.out, shows ? unable : listing_zero);
        EXPECT_EQ(dir.read("USER.CSV"), exports ? std::optional<std::string>(vorntest::csvheaderline) : std::nullopt);
    }
}

TEST(FaultPaths, UserFileThatCannotBeRead) {
    using vorntest::brokenuserfile;
    for (brokenuserfile kind :
         {brokenuserfile::missing, brokenuserfile::empty, brokenuserfile::hundredbytes, brokenuserfile::directory})
        expectnousers(kind);
}

TEST(FaultPaths, UserFileWithoutReadPermission) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no permission that makes a file unreadable to its owner";
#else
    expectnousers(vorntest::brokenuserfile::unreadable);
#endif
}

// The machine around the programs: standard streams closed or full, the working directory
// gone.
struct Surrounding {
    const char* what;
    void (*setup)(vorntest::runoptions&);
    int exitcode[3];     // sarnet, pellom, dravik
    const char* out[3];  // exact console output, or nullptr to check only the exit code
};

void expectstops(std::span<const Surrounding> cases) {
    for (const Surrounding& c : cases) {
        for (std::size_t p = 0; p < 3; ++p) {
            const program& which = vorntest::programs()[p];
            SCOPED_TRACE(std::string(c.what) + " / " + std::string(which.name));
            tempdir dir;
            dir.write("USER.BBS", invent::inventedfile(2));
            vorntest::runoptions options;
            options.input = which.answer;
            c.setup(options);
            const vorntest::runresult r = vorntest::runbuilt(which.path, dir, options);
            EXPECT_EQ(r.exitcode, c.exitcode[p]);
            if (c.out[p]) {
                EXPECT_EQ(r.out, c.out[p]);
            }
            EXPECT_FALSE(fs::exists(dir.file("USER.CSV")));
        }
    }
}

const std::string stdin_closed_sarnet = "\r\nEnter User Number to Read? Runtime error 104 at 0002:0030.\r\n";
const std::string stdin_closed_key = "List what key? Runtime error 104 at 0002:0030.\r\n";

TEST(FaultPaths, StandardStreamsClosed) {
    const Surrounding cases[] = {
        {"stdout closed", [](vorntest::runoptions& o) { o.close_output = true; }, {105, 105, 105}, {"", "", ""}},
        {"stdin closed",
         [](vorntest::runoptions& o) { o.close_input = true; },
         {104, 104, 104},
         {stdin_closed_sarnet.c_str(), stdin_closed_key.c_str(), stdin_closed_key.c_str()}},
    };
    expectstops(cases);
}

TEST(FaultPaths, FullDeviceAndRemovedDirectory) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no full device, and no program can start in a removed directory there";
#else
    const std::string removed_dravik = "List what key? \r\nReporting All Users\r\nRuntime error 003 at 0003:0010.\r\n";
    const Surrounding cases[] = {
        {"stdout full",
         [](vorntest::runoptions& o) { o.output_to = "/dev/full"; },
         {101, 101, 101},
         {nullptr, nullptr, nullptr}},
        {"directory removed",
         [](vorntest::runoptions& o) { o.remove_workdir = true; },
         {1, 0, 3},
         {unable.c_str(), listing_zero.c_str(), removed_dravik.c_str()}},
    };
    expectstops(cases);
#endif
}

}  // namespace
