// Field text conversions for the export: flags, help levels, video modes and packed dates
// turned into the words and digits written to USER.CSV. Pure functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/shortstring.h"

namespace vorn {

// Help level names; help() maps the codes 2, 4, 6 and 32 to rows 0 to 3.
inline constexpr std::array<std::string_view, 4> helpref = {"EXPERT", "REGULAR", "NOVICE", "HOTFLASH"};
// Video mode names; the row is the video code.
inline constexpr std::array<std::string_view, 3> videoref = {"TTY", "ANSI", "AVATAR"};

// A DOS packed date-time taken apart. No field is checked against the calendar or clock.
struct DateTime {
    std::uint16_t Year;
    std::uint16_t Month;
    std::uint16_t Day;
    std::uint16_t Hour;
    std::uint16_t Min;
    std::uint16_t Sec;
};

// "Y" for any nonzero flag byte, "N" for zero.
std::string_view yesno(std::uint8_t flag);
inline constexpr std::size_t yesnowidth = 1;

// The help level's name, or the empty text for a code other than 2, 4, 6 and 32.
constexpr std::string_view help(std::uint16_t level) {
    switch (level) {
        case 2: return helpref[0];
        case 4: return helpref[1];
        case 6: return helpref[2];
        case 32: return helpref[3];
        default: return {};
    }
}

// The video mode's name, or the empty text for a code other than 0, 1 and 2.
constexpr std::string_view video(std::uint16_t mode) {
    // Codes 3 to 255 can arrive from the stored byte; they have no name.
    return mode < videoref.size() ? videoref[mode] : std::string_view{};
}

// Splits a packed date-time (date word high, time word low): year 1980-2107, month, day,
// hour, minute, and seconds doubled back from their stored halves.
void UnpackTime(std::int32_t packed, DateTime& datetime);

// value in decimal, with leading zeros up to width; a longer number is returned whole.
string255 zeroesw(std::uint16_t value, std::uint8_t width);

// The date half of a packed date-time as exactly eight digits, YYYYMMDD.
inline constexpr std::size_t datewidth = 8;
shortstring<datewidth> date(std::int32_t packed);

namespace datedigits {
// zeroesw(Year, 4), zeroesw(Month, 2) and zeroesw(Day, 2) of every DOS date word, by its parts:
// the year (bits 9-15, 1980 to 2107) is exactly four digits, the month (bits 5-8, at most 15)
// and the day (bits 0-4, at most 31) exactly two each.
inline constexpr auto years = [] {
    std::array<std::array<char, 4>, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::size_t year = 1980 + i;
        table[i] = {static_cast<char>('0' + year / 1000), static_cast<char>('0' + year / 100 % 10),
                    static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10)};
    }
    return table;
}();
inline constexpr auto monthsanddays = [] {
    std::array<std::array<char, 4>, 512> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::size_t month = i >> 5, day = i & 31;
        table[i] = {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
                    static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10)};
    }
    return table;
}();
}  // namespace datedigits

// date(packed) written at at, its eight bytes in two copies from tables: an export writes two
// dates a user.
inline void putdate(char* at, std::int32_t packed) {
    const std::uint32_t day = static_cast<std::uint32_t>(packed) >> 16;
    std::memcpy(at, datedigits::years[day >> 9].data(), 4);
    std::memcpy(at + 4, datedigits::monthsanddays[day & 0x1FF].data(), 4);
}

// Whether the fields are a date of the calendar (month 1 to 12, day 1 to the month's last, in
// the Gregorian calendar's leap years) and a time of the clock (hour to 23, minute and second
// to 59).
constexpr bool leapyear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }
constexpr bool realdate(const DateTime& datetime) {
    constexpr std::array<std::uint16_t, 12> monthdays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (datetime.Month < 1 || datetime.Month > 12 || datetime.Day < 1) return false;
    const unsigned last = monthdays[datetime.Month - 1u] + (datetime.Month == 2 && leapyear(datetime.Year) ? 1u : 0u);
    return datetime.Day <= last;
}
constexpr bool realtime(const DateTime& datetime) {
    return datetime.Hour <= 23 && datetime.Min <= 59 && datetime.Sec <= 59;
}

// The date half of a packed date-time as YYYY-MM-DD, or the empty text when it is no real
// date (the all-zero "no date" among them).
inline constexpr std::size_t isodatewidth = 10;
shortstring<isodatewidth> isodate(std::int32_t packed);

// A day counted from 1970-01-01 as YYYY-MM-DD: the days of last logons that the page and the
// bulletin count.
shortstring<isodatewidth> isodateofday(long days);

// The packed date-time as YYYY-MM-DDTHH:MM:SS, or the empty text when its date is no real date
// or its time no real time.
inline constexpr std::size_t isostampwidth = 19;
shortstring<isostampwidth> isostamp(std::int32_t packed);

namespace isodigits {
// The parts of a DOS date and time word as ISO 8601 writes them, and whether each is real, by
// the bits that hold it: the year (bits 9-15 of the date) and whether it is a leap year; the
// month and day (bits 0-8) as "-MM-DD", and whether they are real in a common year and in a leap
// year; the hour, minute and seconds (bits 11-15, 5-10 and 0-4 of the time, the seconds halved)
// as "THH", ":MM" and ":SS".
struct yearpart {
    std::array<char, 4> digits;
    bool leap;
};
struct daypart {
    std::array<char, 6> text;
    std::array<bool, 2> real;  // in a common year, in a leap year
};
struct clockpart {
    std::array<char, 3> text;
    bool real;
};
static_assert(sizeof(clockpart) == 4);

constexpr std::array<char, 2> twodigits(std::size_t value) {
    return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

inline constexpr auto years = [] {
    std::array<yearpart, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = {datedigits::years[i], leapyear(1980 + unsigned(i))};
    return table;
}();
inline constexpr auto days = [] {
    std::array<daypart, 512> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto month = static_cast<std::uint16_t>(i >> 5), day = static_cast<std::uint16_t>(i & 31);
        const auto mm = twodigits(month), dd = twodigits(day);
        table[i].text = {'-', mm[0], mm[1], '-', dd[0], dd[1]};
        table[i].real = {realdate({2001, month, day, 0, 0, 0}), realdate({2000, month, day, 0, 0, 0})};
    }
    return table;
}();
// A clock part: lead, then value as two digits, real while value is at most most.
template <std::size_t Count>
constexpr std::array<clockpart, Count> clockparts(char lead, std::size_t step, std::size_t most) {
    std::array<clockpart, Count> table{};
    for (std::size_t i = 0; i < Count; ++i) {
        const auto digits = twodigits(i * step);
        table[i] = {{lead, digits[0], digits[1]}, i * step <= most};
    }
    return table;
}
inline constexpr auto hours = clockparts<32>('T', 1, 23);
inline constexpr auto minutes = clockparts<64>(':', 1, 59);
inline constexpr auto seconds = clockparts<32>(':', 2, 59);
}  // namespace isodigits

// Whether the packed date-time is a real date and time: what isostamp writes, not nothing.
inline bool realstamp(std::int32_t packed) {
    using namespace isodigits;
    const auto bits = static_cast<std::uint32_t>(packed);
    return days[(bits >> 16) & 0x1FF].real[years[bits >> 25].leap ? 1 : 0] && hours[(bits >> 11) & 31].real &&
           minutes[(bits >> 5) & 63].real && seconds[bits & 31].real;
}

namespace daycount {
// The days from 1970-01-01 to the first of each year a DOS date can name, and from the first of
// a year to the first of each month, in a common year and in a leap year.
inline constexpr auto yearstarts = [] {
    std::array<long, 128> table{};
    table[0] = 3652;  // 1980-01-01
    for (std::size_t y = 1; y < table.size(); ++y) table[y] = table[y - 1] + (leapyear(1979 + unsigned(y)) ? 366 : 365);
    return table;
}();
inline constexpr auto monthstarts = [] {
    std::array<std::array<long, 13>, 2> table{};
    constexpr std::array<long, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (std::size_t leap = 0; leap < 2; ++leap)
        for (std::size_t m = 1; m < 12; ++m)
            table[leap][m + 1] = table[leap][m] + lengths[m - 1] + (leap && m == 2 ? 1 : 0);
    return table;
}();
static_assert(yearstarts[1] == 3652 + 366 && monthstarts[1][3] == 60 && monthstarts[0][12] == 334);
}  // namespace daycount

// The day of a real packed date-time, counted from 1970-01-01 (isodateofday's days); none for a
// stamp that is no real date and time. From tables: the page counts a day a user.
inline std::optional<long> stampday(std::int32_t packed) {
    if (!realstamp(packed)) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(packed);
    const std::size_t year = bits >> 25, month = (bits >> 21) & 15, day = (bits >> 16) & 31;
    return daycount::yearstarts[year] + daycount::monthstarts[isodigits::years[year].leap ? 1 : 0][month] +
           static_cast<long>(day) - 1;
}

// How far past a stamp putisostamp may write: its parts go in copies of four bytes.
inline constexpr std::size_t stampslack = 1;

// isostamp(packed) written at at, whether or not it is real, in copies from tables (an export
// writes two stamps a user); true where it is real, false where it stands for nothing. Writes
// isostampwidth + stampslack bytes.
inline bool putisostamp(char* at, std::int32_t packed) {
    using namespace isodigits;
    const auto bits = static_cast<std::uint32_t>(packed);
    const yearpart& year = years[bits >> 25];
    const daypart& day = days[(bits >> 16) & 0x1FF];
    const clockpart& hour = hours[(bits >> 11) & 31];
    const clockpart& minute = minutes[(bits >> 5) & 63];
    const clockpart& second = seconds[bits & 31];
    std::memcpy(at, year.digits.data(), 4);
    std::memcpy(at + 4, day.text.data(), 6);
    std::memcpy(at + 10, &hour, 4);
    std::memcpy(at + 13, &minute, 4);
    std::memcpy(at + 16, &second, 4);
    return day.real[year.leap ? 1 : 0] && hour.real && minute.real && second.real;
}

// isodate(packed) written at at, whether or not it is real; true where it is. Writes
// isodatewidth bytes.
inline bool putisodate(char* at, std::int32_t packed) {
    using namespace isodigits;
    const auto bits = static_cast<std::uint32_t>(packed);
    const yearpart& year = years[bits >> 25];
    const daypart& day = days[(bits >> 16) & 0x1FF];
    std::memcpy(at, year.digits.data(), 4);
    std::memcpy(at + 4, day.text.data(), 6);
    return day.real[year.leap ? 1 : 0];
}

}  // namespace vorn
