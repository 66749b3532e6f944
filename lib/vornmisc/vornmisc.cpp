#include "vornmisc/vornmisc.h"

#include <charconv>

namespace vorn {

std::string_view yesno(std::uint8_t flag) { return flag ? "Y" : "N"; }

std::string_view help(std::uint16_t level) {
    switch (level) {
    case 2:
        return helpref[0];
    case 4:
        return helpref[1];
    case 6:
        return helpref[2];
    case 32:
        return helpref[3];
    default:
        return {};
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

namespace {

// Appends zeroesw(value, width) to text.
template <std::size_t Capacity>
void appendzeroesw(shortstring<Capacity>& text, std::uint16_t value, std::uint8_t width) {
    char digits[5];  // 65535 at most
    const std::size_t count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    for (std::size_t n = count; n < width; ++n) text.push_back('0');
    text.append({digits, count});
}

}  // namespace

string255 zeroesw(std::uint16_t value, std::uint8_t width) {
    string255 text;
    appendzeroesw(text, value, width);
    return text;
}

shortstring<datewidth> date(std::int32_t packed) {
    DateTime dt{};
    UnpackTime(packed, dt);
    shortstring<datewidth> text;
    appendzeroesw(text, dt.Year, 4);
    appendzeroesw(text, dt.Month, 2);
    appendzeroesw(text, dt.Day, 2);
    return text;
}

}  // namespace vorn
