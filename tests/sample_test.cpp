// The bundled sample file is exactly what the sample generator writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness/programrun.h"
#include "invent/invent.h"

namespace fs = std::filesystem;

TEST(Sample, BundledFileMatchesItsGenerator) {
    const std::optional<std::string> file = vorntest::readfile(std::string(SOURCE_DIR) + "/sample/USER.BBS");
    ASSERT_TRUE(file) << "sample/USER.BBS is missing; cmake --build <dir> --target sample writes it";
    const std::string& bundled = *file;
    const std::string generated = invent::buildfile(invent::sampleusers(), 12);
    ASSERT_EQ(bundled.size(), generated.size());
    auto diff = std::mismatch(bundled.begin(), bundled.end(), generated.begin());
    EXPECT_TRUE(diff.first == bundled.end())
        << "sample/USER.BBS differs from its generator at byte " << (diff.first - bundled.begin())
        << "; cmake --build <dir> --target sample re-creates it";
    EXPECT_EQ(bundled.size(), 20u * 240u);
}

// The generator makes a test board of the size asked, the same for the same seed, which the
// programs read whole; it takes the programs' command line, --help among it, and leaves a file
// that is there already alone.
TEST(Sample, GeneratorMakesABoardOfAnySize) {
    vorntest::tempdir dir;
    const auto make = [&](std::vector<std::string> args) {
        vorntest::runoptions options;
        options.args = std::move(args);
        return vorntest::runbuilt(MAKESAMPLE_PATH, dir, options);
    };
    for (const std::uint32_t users : {1u, 5000u, 65536u}) {
        const vorntest::runresult made = make({"--users=" + std::to_string(users), "--replace", "TEST.BBS"});
        ASSERT_EQ(made.exitcode, 0) << made.err;
        EXPECT_EQ(made.out,
                  "TEST.BBS: " + std::to_string(users) + (users == 1 ? " invented user" : " invented users") + "\r\n");
        EXPECT_EQ(dir.read("TEST.BBS"), invent::boardfile(users, 1));
        vorntest::runoptions options;
        options.args = {"-q", "-f", "TEST.BBS", "-o", "-", "all"};
        const vorntest::runresult exported = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        ASSERT_EQ(exported.exitcode, 0) << exported.err;
        EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), users + 1);
    }
    ASSERT_EQ(make({"-q", "--users=300", "--seed=7", "SEVEN.BBS"}).exitcode, 0);
    EXPECT_EQ(dir.read("SEVEN.BBS"), invent::boardfile(300, 7));
    EXPECT_NE(dir.read("SEVEN.BBS"), invent::boardfile(300, 8));
    // A file that is there is no board to write over, unless asked.
    const vorntest::runresult there = make({"--users=10", "SEVEN.BBS"});
    EXPECT_EQ(there.exitcode, 5);
    EXPECT_EQ(dir.read("SEVEN.BBS"), invent::boardfile(300, 7));
    // The programs' --help and usage errors: nothing is written.
    const vorntest::runresult help = make({"--help"});
    EXPECT_EQ(help.exitcode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: makesample [OPTION]... [FILE]")) << help.out;
    EXPECT_FALSE(fs::exists(dir.file("--help")));
    for (const char* refused : {"--users=0", "--users=65537", "--users=x", "--users=", "--seed=-1", "--bogus"}) {
        const vorntest::runresult r = make({refused, "BAD.BBS"});
        EXPECT_EQ(r.exitcode, 64) << refused;
        EXPECT_NE(r.err.find("Try 'makesample --help'"), std::string::npos) << refused;
        EXPECT_FALSE(fs::exists(dir.file("BAD.BBS"))) << refused;
    }
}

// The board's spread: accented names, a sysop and a few helpers among many regular callers.
TEST(Sample, GeneratedBoardIsSpreadAsARealBoardIs) {
    std::size_t accented = 0, sysops = 0, regular = 0;
    for (std::uint32_t n = 0; n < 5000; ++n) {
        const invent::storeduser u = invent::boarduser(1, n);
        accented +=
            std::any_of(u.name.begin(), u.name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        sysops += u.priv == 10;
        regular += u.priv == 1 || u.priv == 2;
    }
    EXPECT_GT(accented, 500u);
    EXPECT_EQ(sysops, 1u);
    EXPECT_GT(regular, 4000u);
}

// A test board is like a real one: a sysop, a hidden helper, a few locked out (TWIT) and a few
// deleted among many callers; the staff call most, and a locked-out caller rarely, so that the
// board's top callers are its staff and its regulars.
TEST(Sample, ABoardHasARealBoardsKindsOfUsers) {
    std::vector<std::uint16_t> lockedout, others;
    std::size_t deleted = 0, hidden = 0;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> bycalls;  // calls, level
    for (std::uint32_t n = 0; n < 5000; ++n) {
        const invent::storeduser u = invent::boarduser(1996, n);
        (u.priv == 65534 ? lockedout : others).push_back(u.times);
        deleted += u.delflag != 0 ? 1 : 0;
        hidden += u.priv == 11 ? 1 : 0;
        bycalls.emplace_back(u.times, u.priv);
    }
    EXPECT_EQ(invent::boarduser(1996, 0).priv, 10);
    EXPECT_EQ(hidden, 1u);
    EXPECT_GT(lockedout.size(), 20u);
    EXPECT_LT(lockedout.size(), 150u);
    EXPECT_GT(deleted, 20u);
    EXPECT_LT(deleted, 250u);
    const auto median = [](std::vector<std::uint16_t> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    EXPECT_LT(median(lockedout) * 4, median(others));
    std::sort(bycalls.rbegin(), bycalls.rend());
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_NE(bycalls[i].second, 65534) << "a locked-out user among the top callers";
}
