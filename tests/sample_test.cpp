// The bundled sample file is exactly what the sample generator writes.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness/programrun.h"
#include "invent/invent.h"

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

// The generator makes a test board of the size asked, which the programs read whole, and
// refuses a size it cannot make.
TEST(Sample, GeneratorMakesABoardOfAnySize) {
    vorntest::tempdir dir;
    for (const std::uint32_t users : {1u, 5000u, 65536u}) {
        vorntest::runoptions options;
        options.args = {"TEST.BBS", std::to_string(users)};
        const vorntest::runresult made = vorntest::runbuilt(MAKESAMPLE_PATH, dir, options);
        ASSERT_EQ(made.exitcode, 0) << made.err;
        EXPECT_EQ(dir.read("TEST.BBS"), invent::inventedfile(users));
        options.args = {"-q", "-f", "TEST.BBS", "-o", "-", "all"};
        const vorntest::runresult exported = vorntest::runbuilt(DRAVIK_PATH, dir, options);
        ASSERT_EQ(exported.exitcode, 0) << exported.err;
        EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'), users + 1);
    }
    for (const char* refused : {"0", "65537", "x", ""}) {
        vorntest::runoptions options;
        options.args = {"TEST.BBS", refused};
        EXPECT_EQ(vorntest::runbuilt(MAKESAMPLE_PATH, dir, options).exitcode, 2) << refused;
    }
}
