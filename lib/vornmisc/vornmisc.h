// Field text conversions for the export: flags, help levels, video modes and packed dates
// turned into the words and digits written to USER.CSV. Pure functions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
std::string_view help(std::uint16_t level);

// The video mode's name, or the empty text for a code other than 0, 1 and 2.
std::string_view video(std::uint16_t mode);

// Splits a packed date-time (date word high, time word low): year 1980-2107, month, day,
// hour, minute, and seconds doubled back from their stored halves.
void UnpackTime(std::int32_t packed, DateTime& datetime);

// value in decimal, with leading zeros up to width; a longer number is returned whole.
string255 zeroesw(std::uint16_t value, std::uint8_t width);

// The date half of a packed date-time as exactly eight digits, YYYYMMDD.
inline constexpr std::size_t datewidth = 8;
shortstring<datewidth> date(std::int32_t packed);

// Whether the fields are a date of the calendar (month 1 to 12, day 1 to the month's last, in
// the Gregorian calendar's leap years) and a time of the clock (hour to 23, minute and second
// to 59).
bool realdate(const DateTime& datetime);
bool realtime(const DateTime& datetime);

// The date half of a packed date-time as YYYY-MM-DD, or the empty text when it is no real
// date (the all-zero "no date" among them).
inline constexpr std::size_t isodatewidth = 10;
shortstring<isodatewidth> isodate(std::int32_t packed);

// The packed date-time as YYYY-MM-DDTHH:MM:SS, or the empty text when its date is no real date
// or its time no real time.
inline constexpr std::size_t isostampwidth = 19;
shortstring<isostampwidth> isostamp(std::int32_t packed);

}  // namespace vorn
