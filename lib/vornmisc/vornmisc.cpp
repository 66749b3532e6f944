#include "vornmisc/vornmisc.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/decimal.h"

namespace vorn {

std::string_view yesno(std::uint8_t flag) { return flag ? "Y" : "N"; }

std::string_view help(std::uint16_t level) {
    switch (level) {
        case 2: return helpref[0];
        case 4: return helpref[1];
        case 6: return helpref[2];
        case 32: return helpref[3];
        default: return {};
    }
}

std::string_view video(std::uint16_t mode) {
    // Codes 3 to 255 can arrive from the stored byte; they have no name.
    return mode < videoref.size() ? videoref[mode] : std::string_view{};
}

void UnpackTime(std::int32_t packed, DateTime& datetime) {
    const auto bits = static_cast<std::uint32_t>(packed);
    const auto d = static_cast<std::uint16_t>(bits >> 16);
    const auto t = static_cast<std::uint16_t>(bits & 0xFFFF);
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
    for (std::size_t n = count; n < width; ++n) text.push_back('0');
    text.append({digits, count});
    return text;
}

bool realdate(const DateTime& datetime) {
    constexpr std::uint16_t monthdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (datetime.Month < 1 || datetime.Month > 12 || datetime.Day < 1) return false;
    const unsigned year = datetime.Year;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    const unsigned last = monthdays[datetime.Month - 1] + (datetime.Month == 2 && leap ? 1u : 0u);
    return datetime.Day <= last;
}

bool realtime(const DateTime& datetime) { return datetime.Hour <= 23 && datetime.Min <= 59 && datetime.Sec <= 59; }

namespace {

// YYYY-MM-DD.
void putisodate(char* text, const DateTime& dt) {
    puttwodigits(text, dt.Year / 100u);
    puttwodigits(text + 2, dt.Year % 100u);
    text[4] = '-';
    puttwodigits(text + 5, dt.Month);
    text[7] = '-';
    puttwodigits(text + 8, dt.Day);
}

}  // namespace

shortstring<isodatewidth> isodate(std::int32_t packed) {
    DateTime dt{};
    UnpackTime(packed, dt);
    if (!realdate(dt)) return {};
    char text[isodatewidth];
    putisodate(text, dt);
    shortstring<isodatewidth> result;
    result.assignprefix(text, isodatewidth);
    return result;
}

shortstring<isostampwidth> isostamp(std::int32_t packed) {
    DateTime dt{};
    UnpackTime(packed, dt);
    if (!realdate(dt) || !realtime(dt)) return {};
    char text[isostampwidth];
    putisodate(text, dt);
    text[10] = 'T';
    puttwodigits(text + 11, dt.Hour);
    text[13] = ':';
    puttwodigits(text + 14, dt.Min);
    text[16] = ':';
    puttwodigits(text + 17, dt.Sec);
    shortstring<isostampwidth> result;
    result.assignprefix(text, isostampwidth);
    return result;
}

shortstring<datewidth> date(std::int32_t packed) {
    DateTime dt{};
    UnpackTime(packed, dt);
    // zeroesw(Year, 4), zeroesw(Month, 2) and zeroesw(Day, 2): the year is 1980 to 2107, the
    // month at most 15 and the day at most 31, so each is exactly its width, written in pairs.
    char text[datewidth];
    puttwodigits(text, dt.Year / 100u);
    puttwodigits(text + 2, dt.Year % 100u);
    puttwodigits(text + 4, dt.Month);
    puttwodigits(text + 6, dt.Day);
    shortstring<datewidth> result;
    result.assignprefix(text, datewidth);
    return result;
}

}  // namespace vorn
