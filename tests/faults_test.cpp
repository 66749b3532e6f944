// Failures of the machine: every write of the console and of USER.CSV made to fail after a
// given number of bytes, once or for good, and the real broken paths (a full device, closed
// standard streams, unreadable files, a removed working directory). Each must stop the program
// with the right run-time error number, keep what was written before, and never end looking
// like a success.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "csvread.h"
#include "dravik.h"
#include "faultsink.h"
#include "memstreams.h"
#include "osfile.h"
#include "pellom.h"
#include "programrun.h"
#include "sarnet.h"
#include "userbuild.h"

namespace {

namespace fs = std::filesystem;
using vorn::faultsink;
using vorntest::tempdir;

// The disk's files, with every write of a created file passing through a faultsink.
class faultyfiles : public vorn::outputfiles {
public:
    faultyfiles(std::size_t after, int error, faultsink::repeat mode) : after_(after), error_(error), mode_(mode) {}

    int create(const char* name, vorn::outsink*& sink) override {
        if (int err = vorn::osoutputfiles().create(name, disk_)) return err;
        fault_.emplace(*disk_, after_, error_, mode_);
        sink = &*fault_;
        return 0;
    }
    int close(vorn::outsink*) override { return vorn::osoutputfiles().close(disk_); }

private:
    std::size_t after_;
    int error_;
    faultsink::repeat mode_;
    vorn::outsink* disk_ = nullptr;
    std::optional<faultsink> fault_;
};

enum class program { sarnet, pellom, dravik };

struct outcome {
    int code;
    std::string console;
};

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
        // Enough users for USER.CSV and the listing to pass the 64 KiB buffers several times.
        std::vector<vornbuild::storeduser> users;
        for (std::uint32_t n = 0; n < 3000; ++n) users.push_back(vornbuild::inventuser(n));
        dir_.write("USER.BBS", vornbuild::buildfile(users, 12));
    }
    void TearDown() override { fs::current_path(previous_); }

    // Runs a program's main block with the console and USER.CSV given.
    outcome run(program which, vorn::outsink& screen, vorn::outputfiles& files) {
        vorntest::memsource keyboard(which == program::sarnet ? "999\n" : "\n");
        vorn::console con(keyboard, screen);
        int code = vorn::runprogram(con, which == program::sarnet ? vorn::breakecho::silent : vorn::breakecho::caret,
                                    [&] {
                                        switch (which) {
                                        case program::sarnet: return vorn::sarnet(con);
                                        case program::pellom: return vorn::pellom(con);
                                        default: return vorn::dravik(con, files);
                                        }
                                    });
        return {code, ""};
    }

    // The console and USER.CSV of a run with nothing failing.
    std::pair<std::string, std::string> clean(program which) {
        vorntest::memsink screen;
        EXPECT_EQ(run(which, screen, vorn::osoutputfiles()).code, 0);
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
    for (program which : {program::sarnet, program::pellom, program::dravik}) {
        const std::string full = clean(which).first;
        for (std::size_t after : {std::size_t{0}, std::size_t{10}, full.size() / 2, full.size() - 1}) {
            for (const FaultCase& c : faultcases) {
                SCOPED_TRACE(testing::Message() << "program " << int(which) << ", after " << after << " bytes, errno "
                                                << c.error << (c.mode == faultsink::repeat::once ? " once" : " for good"));
                vorntest::memsink screen;
                faultsink failing(screen, after, c.error, c.mode);
                EXPECT_EQ(run(which, failing, vorn::osoutputfiles()).code, c.code);
                if (c.mode == faultsink::repeat::persistent) {
                    // Nothing gets past the failure, not even the message.
                    EXPECT_EQ(screen.text, full.substr(0, after));
                } else {
                    // What was buffered goes out after the failure, then the message, even
                    // when the failed write was the last one.
                    const std::string message = vorn::runerrormessage(c.code, {vorn::at::console_output, vorn::at::write});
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

TEST_F(Faults, ExportFileWriteFailures) {
    const auto [console, csv] = clean(program::dravik);
    ASSERT_GT(csv.size(), 3 * vorn::bufwriter::default_capacity);
    const std::size_t header = 245;
    for (std::size_t after : {std::size_t{0}, std::size_t{100}, header, csv.size() / 2, csv.size() - 1}) {
        for (const FaultCase& c : faultcases) {
            SCOPED_TRACE(testing::Message() << "after " << after << " bytes, errno " << c.error);
            vorntest::memsink screen;
            faultyfiles files(after, c.error, c.mode);
            const outcome r = run(program::dravik, screen, files);
            EXPECT_EQ(r.code, c.code);
            // USER.CSV keeps exactly the bytes that reached it.
            EXPECT_EQ(dir_.read("USER.CSV"), csv.substr(0, after));
            // The console stops with the error of USER.CSV; no count lines.
            // The last byte goes out with the close; the others with a write in the scan.
            const std::uint16_t where = after == csv.size() - 1 ? vorn::at::close : vorn::at::write;
            const std::string message = vorn::runerrormessage(c.code, {vorn::at::export_file, where});
            ASSERT_GE(screen.text.size(), message.size());
            EXPECT_EQ(screen.text.substr(screen.text.size() - message.size()), message);
            EXPECT_EQ(screen.text.find("users scanned"), std::string::npos);
            EXPECT_EQ(console.substr(0, screen.text.size() - message.size()),
                      screen.text.substr(0, screen.text.size() - message.size()));
        }
    }
}

// The real paths, end to end.
struct PathCase {
    const char* what;
    const char* program;
    int exitcode;
    const char* out;  // exact console output, or nullptr to check only the exit code
    bool csv_exists;
};

TEST(FaultPaths, RealBrokenPaths) {
    const std::string listing_zero = "List what key? \r\nReporting All Users\r\n\r\n\r\n0 users scanned, \r\n0 users reported, \r\n";
    const std::string unable = "\r\nEnter User Number to Read? \r\n\r\nUnable to read USER.BBS\r\n\r\n";
    const PathCase cases[] = {
        {"stdout full", SARNET_PATH, 101, nullptr, false},
        {"stdout full", PELLOM_PATH, 101, nullptr, false},
        {"stdout full", DRAVIK_PATH, 101, nullptr, false},
        {"stdout closed", SARNET_PATH, 105, "", false},
        {"stdout closed", PELLOM_PATH, 105, "", false},
        {"stdout closed", DRAVIK_PATH, 105, "", false},
        {"stdin closed", SARNET_PATH, 104, "\r\nEnter User Number to Read? Runtime error 104 at 0002:0030.\r\n", false},
        {"stdin closed", PELLOM_PATH, 104, "List what key? Runtime error 104 at 0002:0030.\r\n", false},
        {"stdin closed", DRAVIK_PATH, 104, "List what key? Runtime error 104 at 0002:0030.\r\n", false},
        {"USER.BBS a directory", SARNET_PATH, 1, unable.c_str(), false},
        {"USER.BBS a directory", PELLOM_PATH, 0, listing_zero.c_str(), false},
        {"USER.BBS a directory", DRAVIK_PATH, 0, listing_zero.c_str(), true},
        {"USER.BBS unreadable", SARNET_PATH, 1, unable.c_str(), false},
        {"USER.BBS unreadable", PELLOM_PATH, 0, listing_zero.c_str(), false},
        {"USER.BBS unreadable", DRAVIK_PATH, 0, listing_zero.c_str(), true},
        {"USER.CSV a directory", DRAVIK_PATH, 5, "List what key? \r\nReporting All Users\r\nRuntime error 005 at 0003:0010.\r\n", true},
        {"directory removed", SARNET_PATH, 1, unable.c_str(), false},
        {"directory removed", PELLOM_PATH, 0, listing_zero.c_str(), false},
        {"directory removed", DRAVIK_PATH, 3, "List what key? \r\nReporting All Users\r\nRuntime error 003 at 0003:0010.\r\n", false},
    };
    const bool root = ::geteuid() == 0;
    for (const PathCase& c : cases) {
        const std::string what = c.what;
        if (what == "USER.BBS unreadable" && root) continue;  // root reads any file
        SCOPED_TRACE(what + " / " + c.program);
        tempdir dir;
        dir.write("USER.BBS", vornbuild::buildfile({vornbuild::inventuser(1)}, 12));
        vorntest::runoptions options;
        options.input = std::string(c.program) == SARNET_PATH ? "0\n" : "\n";
        if (what == "stdout full") options.output_to = "/dev/full";
        if (what == "stdout closed") options.close_output = true;
        if (what == "stdin closed") options.close_input = true;
        if (what == "USER.BBS a directory") {
            fs::remove(dir.file("USER.BBS"));
            fs::create_directory(dir.file("USER.BBS"));
        }
        if (what == "USER.BBS unreadable") ::chmod(dir.file("USER.BBS").c_str(), 0);
        if (what == "USER.CSV a directory") fs::create_directory(dir.file("USER.CSV"));
        if (what == "directory removed") options.remove_workdir = true;

        const vorntest::runresult r = vorntest::runprogram(c.program, dir, options);
        EXPECT_EQ(r.exitcode, c.exitcode);
        if (c.out) {
            EXPECT_EQ(r.out, c.out);
        }
        EXPECT_EQ(fs::exists(dir.file("USER.CSV")), c.csv_exists);
        if (c.csv_exists && !fs::is_directory(dir.file("USER.CSV"))) {
            EXPECT_EQ(dir.read("USER.CSV")->substr(0, 5), "NAME,");
        }
    }
}

}  // namespace
