// Field text conversions: privilege, help and video names, flags, zero-padded numbers and
// packed dates.
#include <gtest/gtest.h>

#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"

namespace vorn {
namespace {

std::int32_t packed(std::uint16_t date, std::uint16_t time) {
    return static_cast<std::int32_t>((std::uint32_t{date} << 16) | time);
}

TEST(Access, LevelsByStoredWord) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {65533, ""},   {65534, "TWIT"}, {65535, ""},    {0, "DISGRACE"}, {1, "LIMITED"}, {2, "NORMAL"},
        {3, "WORTHY"}, {4, "PRIVIL"},   {5, "FAVORED"}, {6, "EXTRA"},    {7, "CLERK"},   {8, "ASSTSYSOP"},
        {9, ""},       {10, "SYSOP"},   {11, "HIDDEN"}, {12, ""},        {32767, ""},    {32768, ""},
    };
    for (auto [word, name] : cases) EXPECT_EQ(access(word), name) << word;
}

TEST(Help, OnlyFourCodesHaveNames) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0, ""}, {1, ""},  {2, "EXPERT"},    {3, ""},  {4, "REGULAR"}, {5, ""},   {6, "NOVICE"},
        {7, ""}, {31, ""}, {32, "HOTFLASH"}, {33, ""}, {255, ""},      {258, ""},
    };
    for (auto [code, name] : cases) EXPECT_EQ(help(code), name) << code;
}

TEST(Video, ThreeCodesHaveNames) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0, "TTY"}, {1, "ANSI"}, {2, "AVATAR"}, {3, ""}, {7, ""}, {255, ""}, {256, ""},
    };
    for (auto [code, name] : cases) EXPECT_EQ(video(code), name) << code;
}

TEST(YesNo, AnyNonzeroByteIsYes) {
    EXPECT_EQ(yesno(0), "N");
    EXPECT_EQ(yesno(1), "Y");
    EXPECT_EQ(yesno(2), "Y");
    EXPECT_EQ(yesno(255), "Y");
}

TEST(ZeroesW, PadsToTheWidthNeverCuts) {
    struct Case {
        std::uint16_t value;
        std::uint8_t width;
        const char* text;
    };
    const Case cases[] = {
        {7, 2, "07"},    {0, 2, "00"},        {0, 0, "0"},      {1985, 4, "1985"},
        {123, 2, "123"}, {65535, 3, "65535"}, {5, 6, "000005"}, {42, 1, "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(zeroesw(c.value, c.width), c.text) << c.value << "/" << int(c.width);
    EXPECT_EQ(zeroesw(1, 255).size(), 255u);
}

TEST(UnpackTime, SplitsEveryField) {
    DateTime dt{};
    // 1994-07-15 10:30:20: date 0x1CEF, time 0x53CA.
    UnpackTime(packed(0x1CEF, 0x53CA), dt);
    EXPECT_EQ(dt.Year, 1994);
    EXPECT_EQ(dt.Month, 7);
    EXPECT_EQ(dt.Day, 15);
    EXPECT_EQ(dt.Hour, 10);
    EXPECT_EQ(dt.Min, 30);
    EXPECT_EQ(dt.Sec, 20);
    // Every bit set: nothing is checked against the calendar or the clock.
    UnpackTime(packed(0xFFFF, 0xFFFF), dt);
    EXPECT_EQ(dt.Year, 2107);
    EXPECT_EQ(dt.Month, 15);
    EXPECT_EQ(dt.Day, 31);
    EXPECT_EQ(dt.Hour, 31);
    EXPECT_EQ(dt.Min, 63);
    EXPECT_EQ(dt.Sec, 62);
}

TEST(Date, EightDigitsFromTheDateWordOnly) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "19800000"},
        {packed(0x1CEF, 0x53CA), "19940715"},
        {packed(0x1CEF, 0x0000), "19940715"},
        {packed(0x1CEF, 0xFFFF), "19940715"},
        {packed(0xFFFF, 0x1234), "21071531"},
        {packed(0x2198, 0), "19961224"},
    };
    for (const Case& c : cases) EXPECT_EQ(date(c.value), c.text) << std::hex << c.value;
}

}  // namespace
}  // namespace vorn
