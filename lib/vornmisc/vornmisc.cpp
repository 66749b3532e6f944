#include "vornmisc/vornmisc.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/decimal.h"

namespace vorn {

std::string_view yesno(std::uint8_t flag) { return flag ? "Y" : "N"; }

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

shortstring<isodatewidth> isodate(std::int32_t packed) {
    char text[isodatewidth];
    if (!putisodate(text, packed)) return {};
    shortstring<isodatewidth> result;
    result.assignprefix(text, isodatewidth);
    return result;
}

shortstring<isostampwidth> isostamp(std::int32_t packed) {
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
