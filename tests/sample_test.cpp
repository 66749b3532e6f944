// The bundled sample file is exactly what the sample generator writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "invent/userbuild.h"

TEST(Sample, BundledFileMatchesItsGenerator) {
    std::ifstream in(std::string(SOURCE_DIR) + "/sample/USER.BBS", std::ios::binary);
    ASSERT_TRUE(in) << "sample/USER.BBS is missing; cmake --build <dir> --target sample writes it";
    const std::string bundled((std::istreambuf_iterator<char>(in)), {});
    const std::string generated = vornbuild::buildfile(vornbuild::sampleusers(), 12);
    ASSERT_EQ(bundled.size(), generated.size());
    auto diff = std::mismatch(bundled.begin(), bundled.end(), generated.begin());
    EXPECT_TRUE(diff.first == bundled.end())
        << "sample/USER.BBS differs from its generator at byte " << (diff.first - bundled.begin())
        << "; cmake --build <dir> --target sample re-creates it";
    EXPECT_EQ(bundled.size(), 20u * 240u);
}
