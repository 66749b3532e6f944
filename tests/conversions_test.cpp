// Field text conversions: privilege, help and video names, flags, zero-padded numbers and
// packed dates.
#include <gtest/gtest.h>

#include <optional>

#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"

namespace vorn {
namespace {

// The date word goes in the high 16 bits and the time word in the low 16. Widening to unsigned 32
// bits first keeps the shift defined when the date's top bit is set, which happens from 2044 on
// (year offset 64), where the packed value turns negative.
std::int32_t packed(std::uint16_t date, std::uint16_t time) {
    return static_cast<std::int32_t>((std::uint32_t{date} << 16) | time);
}

TEST(Access, LevelsByStoredWord) {
    // Read as signed 16-bit numbers, 65533 to 65535 are -3 to -1, so TWIT sits at -2 with a
    // nameless value on each side. 9 and 12 are gaps inside the named range, and 32767 and 32768
    // lie on either side of the sign change.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {65533, ""},   {65534, "TWIT"}, {65535, ""},    {0, "DISGRACE"}, {1, "LIMITED"}, {2, "NORMAL"},
        {3, "WORTHY"}, {4, "PRIVIL"},   {5, "FAVORED"}, {6, "EXTRA"},    {7, "CLERK"},   {8, "ASSTSYSOP"},
        {9, ""},       {10, "SYSOP"},   {11, "HIDDEN"}, {12, ""},        {32767, ""},    {32768, ""},
    };
    for (auto [word, name] : cases) EXPECT_EQ(access(word), name) << word;
}

TEST(Help, OnlyFourCodesHaveNames) {
    // 258 is 256 + 2, so it would come out as EXPERT if the code were cut to its low byte. It must
    // stay nameless.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0, ""}, {1, ""},  {2, "EXPERT"},    {3, ""},  {4, "REGULAR"}, {5, ""},   {6, "NOVICE"},
        {7, ""}, {31, ""}, {32, "HOTFLASH"}, {33, ""}, {255, ""},      {258, ""},
    };
    for (auto [code, name] : cases) EXPECT_EQ(help(code), name) << code;
}

TEST(Video, ThreeCodesHaveNames) {
    // 256 has a zero low byte and guards against the same truncation, which would yield TTY.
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
    // Width is a minimum: 5 at width 6 gains five zeros, while 65535 at width 3 keeps all its
    // digits. Width 0 still gives one digit for zero.
    const Case cases[] = {
        {7, 2, "07"},    {0, 2, "00"},        {0, 0, "0"},      {1985, 4, "1985"},
        {123, 2, "123"}, {65535, 3, "65535"}, {5, 6, "000005"}, {42, 1, "42"},
    };
    for (const Case& c : cases) EXPECT_EQ(zeroesw(c.value, c.width), c.text) << c.value << "/" << int(c.width);
    // 255 is the largest width the parameter type can hold, so the result must have room for that
    // many characters.
    EXPECT_EQ(zeroesw(1, 255).size(), 255u);
}

TEST(UnpackTime, SplitsEveryField) {
    DateTime dt{};
    // 1994-07-15 10:30:20: date 0x1CEF, time 0x53CA.
    UnpackTime(packed(0x1CEF, 0x53CA), dt);
    // 0x1CEF splits into 7, 4 and 5 bits as 14, 7, 15, and the year counts from 1980. 0x53CA
    // splits into 5, 6 and 5 bits as 10, 30, 10, and the last field counts two-second steps, hence
    // 20.
    EXPECT_EQ(dt.Year, 1994);
    EXPECT_EQ(dt.Month, 7);
    EXPECT_EQ(dt.Day, 15);
    EXPECT_EQ(dt.Hour, 10);
    EXPECT_EQ(dt.Min, 30);
    EXPECT_EQ(dt.Sec, 20);
    // Every bit set: nothing is checked against the calendar or the clock.
    UnpackTime(packed(0xFFFF, 0xFFFF), dt);
    // The full fields are 127, 15, 31 and 31, 63, 31, giving 1980 + 127 = 2107 and 31 * 2 = 62
    // seconds.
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
    // The three 0x1CEF rows differ only in their time word and must give the same text. Unlike
    // isodate, date prints impossible fields as they are: month 0 and day 0 for zero, month 15 for
    // 0xFFFF.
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

TEST(IsoDate, RealDatesAndTimesOnly) {
    // Nothing is range-checked here, so the table can build impossible dates such as month 13.
    // Fields must still fit their bits (month to 15, day to 31) or they spill into the
    // neighbouring field.
    const auto d = [](unsigned year, unsigned month, unsigned day) {
        return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    };
    // The last argument is in two-second units: 29 means second 58, and 30 already means 60.
    const auto t = [](unsigned hour, unsigned minute, unsigned halfseconds) {
        return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | halfseconds);
    };
    struct Case {
        std::uint16_t date, time;
        const char* day;    // isodate
        const char* stamp;  // isostamp
    };
    // A bad date empties both texts, while a bad time empties only the stamp and leaves the day
    // readable.
    const Case cases[] = {
        {0, 0, "", ""},  // the all-zero "no date": month 0, day 0
        {d(1996, 12, 31), t(23, 59, 29), "1996-12-31", "1996-12-31T23:59:58"},
        {d(1980, 1, 1), 0, "1980-01-01", "1980-01-01T00:00:00"},
        {d(2107, 12, 31), 0, "2107-12-31", "2107-12-31T00:00:00"},
        {d(2000, 2, 29), 0, "2000-02-29", "2000-02-29T00:00:00"},  // a leap year: divisible by 400
        {d(2004, 2, 29), 0, "2004-02-29", "2004-02-29T00:00:00"},
        {d(2100, 2, 29), 0, "", ""},  // no leap year: divisible by 100
        {d(2001, 2, 29), 0, "", ""},
        {d(1999, 4, 31), 0, "", ""},
        {d(1999, 4, 30), 0, "1999-04-30", "1999-04-30T00:00:00"},
        {d(2000, 13, 1), 0, "", ""},
        {d(2000, 15, 1), 0, "", ""},
        {d(2000, 5, 0), 0, "", ""},
        {0xFFFF, 0, "", ""},  // month 15, day 31
        {d(1995, 6, 12), t(24, 0, 0), "1995-06-12", ""},
        {d(1995, 6, 12), t(12, 60, 0), "1995-06-12", ""},
        {d(1995, 6, 12), t(12, 0, 30), "1995-06-12", ""},  // second 60
        {d(1995, 6, 12), t(12, 0, 31), "1995-06-12", ""},  // second 62
        {d(1995, 6, 12), 0xFFFF, "1995-06-12", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isodate(packed(c.date, c.time)), c.day) << std::hex << c.date << " " << c.time;
        EXPECT_EQ(isostamp(packed(c.date, c.time)), c.stamp) << std::hex << c.date << " " << c.time;
    }
}

TEST(IsoDate, DaysSince1970AsTheirDate) {
    struct Case {
        long days;
        const char* text;
    };
    // 3652 is ten years of 365 days plus the leap days of 1972 and 1976.
    const Case cases[] = {
        {0, "1970-01-01"},     {3652, "1980-01-01"},   // the first day a stored date can name
        {11016, "2000-02-29"}, {50402, "2107-12-31"},  // the last
        {10956, "1999-12-31"},
    };
    for (const Case& c : cases) EXPECT_EQ(isodateofday(c.days), c.text) << c.days;
}

TEST(IsoDate, StampDayIsTheDayOfARealStampOnly) {
    const auto d = [](unsigned year, unsigned month, unsigned day) {
        return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    };
    // Every real date of every year a stored date can name, at noon: its day is its date.
    for (unsigned year = 1980; year <= 2107; ++year) {
        for (unsigned month = 1; month <= 12; ++month) {
            for (unsigned day = 1; day <= 31; ++day) {
                // Noon is a valid time, so only the date can decide whether stampday returns a
                // value.
                const std::int32_t stamp = packed(d(year, month, day), 12u << 11);
                const std::optional<long> days = stampday(stamp);
                // isodate serves as the reference for which dates exist, so the two functions must
                // agree on every combination, including days such as February 30. ASSERT stops at
                // the first mismatch instead of reporting thousands.
                ASSERT_EQ(days.has_value(), !isodate(stamp).view().empty()) << year << "-" << month << "-" << day;
                if (days) {
                    ASSERT_EQ(isodateofday(*days), isodate(stamp)) << *days;
                }
            }
        }
    }
    // The date itself is real, so hour 24 alone must be enough to refuse the stamp.
    EXPECT_EQ(stampday(packed(d(1995, 6, 12), 24u << 11)), std::nullopt);  // no real time
    // Here the time is a valid midnight, and month 0 with day 0 causes the refusal.
    EXPECT_EQ(stampday(0), std::nullopt);
}

}  // namespace
}  // namespace vorn
