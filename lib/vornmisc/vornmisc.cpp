/*
 * Turns flags, numbers and DOS packed date-times into text or separate fields, keeping no state
 * between calls. isodate, isostamp and date have the header's table-driven put functions fill a
 * local buffer, then copy out its fixed width; the first two return empty text when told the stamp
 * is not real. isodateofday goes through the chrono calendar instead.
 */
#include "vornmisc/vornmisc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

#include "base/decimal.h"

namespace vorn {

std::string_view yesno(std::uint8_t flag) { return flag ? "Y" : "N"; }

void UnpackTime(std::int32_t packed, DateTime& datetime) {
    const auto bits = static_cast<std::uint32_t>(packed);
    const auto d = static_cast<std::uint16_t>(bits >> 16);
    const auto t = static_cast<std::uint16_t>(bits & 0xFFFF);
    // A date word of 0x5821 gives 44 + 1980 = 2024, month 1, day 1.
    datetime.Year = static_cast<std::uint16_t>((d >> 9) + 1980);
    datetime.Month = (d >> 5) & 15;
    datetime.Day = d & 31;
    datetime.Hour = t >> 11;
    datetime.Min = (t >> 5) & 63;
    datetime.Sec = static_cast<std::uint16_t>((t & 31) * 2);
}

string255 zeroesw(std::uint16_t value, std::uint8_t width) {
    char digits[5];  // 65535 at most
    const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    string255 text;
    // 42 at width 4 gets two zeros, 0042; a number already that long gets none.
    for (std::size_t n = count; n < width; ++n) text.push_back('0');
    text.append({digits, count});
    return text;
}

shortstring<isodatewidth> isodate(std::int32_t packed) {
    char text[isodatewidth];
    if (!putisodate(text, packed)) return {};
    shortstring<isodatewidth> result;
    result.assignprefix(text, isodatewidth);
    return result;
}

shortstring<isodatewidth> isodateofday(long days) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    std::array<char, isodatewidth> text{};
    const auto put = [&](std::size_t at, unsigned value, std::size_t width) {
        // Fills from the right, so short values get leading zeros; digits beyond width are
        // dropped, so the year must lie in 0 to 9999.
        for (std::size_t i = width; i-- > 0; value /= 10) text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, static_cast<unsigned>(static_cast<int>(date.year())), 4);
    text[4] = text[7] = '-';
    put(5, unsigned{date.month()}, 2);
    put(8, unsigned{date.day()}, 2);
    shortstring<isodatewidth> result;
    result.assignprefix(text.data(), isodatewidth);
    return result;
}

shortstring<isostampwidth> isostamp(std::int32_t packed) {
    // The seconds go in as four bytes from offset 16, one past the stamp's 19; the slack takes
    // that byte, and assignprefix leaves it out.
    char text[isostampwidth + stampslack];
    if (!putisostamp(text, packed)) return {};
    shortstring<isostampwidth> result;
    result.assignprefix(text, isostampwidth);
    return result;
}

shortstring<datewidth> date(std::int32_t packed) {
    char text[datewidth];
    putdate(text, packed);
    shortstring<datewidth> result;
    result.assignprefix(text, datewidth);
    return result;
}

}  // namespace vorn
