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
