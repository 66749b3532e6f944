// Numbers written in decimal: no blanks, no leading zeros, "-" before a negative value.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

namespace vorn {

// The most characters a value of Integer takes in decimal: its digits, and a sign.
template <typename Integer>
constexpr std::size_t decimalwidth() {
    return std::numeric_limits<Integer>::digits10 + 1 + (std::numeric_limits<Integer>::is_signed ? 1 : 0);
}

// "00" to "99": the two digits of each value below 100.
inline constexpr std::array<char, 200> digitpairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// value, below 100, as exactly two digits.
inline void puttwodigits(char* at, std::uint32_t value) { std::memcpy(at, &digitpairs[std::size_t{2} * value], 2); }

// How many bytes past a number's widest putdecimal may write: its groups of three digits go in
// copies of four bytes, of which what follows the digits means nothing.
inline constexpr std::size_t decimalslack = 1;

// The digits of each value below 1,000, left-aligned with their count ("7" for 7), and in full
// ("007"), for the groups of three after the first: four bytes an entry, copied whole.
struct digitgroup {
    std::array<char, 3> digits;
    std::uint8_t count;
};
static_assert(sizeof(digitgroup) == 4);
inline constexpr auto digitgroups = [] {
    std::array<std::array<digitgroup, 1000>, 2> groups{};  // leading, full
    for (std::size_t value = 0; value < 1000; ++value) {
        const std::array<char, 3> full = {static_cast<char>('0' + value / 100),
                                          static_cast<char>('0' + value / 10 % 10),
                                          static_cast<char>('0' + value % 10)};
        const std::size_t count = value >= 100 ? 3 : value >= 10 ? 2 : 1;
        for (std::size_t i = 0; i < count; ++i) groups[0][value].digits[i] = full[3 - count + i];
        groups[0][value].count = static_cast<std::uint8_t>(count);
        groups[1][value] = {full, 3};
    }
    return groups;
}();

namespace decimaldetail {

// value, below 1,000, as its digits, and in full.
inline char* putleading(char* at, std::uint32_t value) {
    const digitgroup& group = digitgroups[0][value];
    std::memcpy(at, &group, sizeof group);
    return at + group.count;
}
inline void putfull(char* at, std::uint32_t value) { std::memcpy(at, &digitgroups[1][value], sizeof(digitgroup)); }

// Writes value, of a million or more, at at and returns the end; out of line, as the numbers of
// a user are mostly small.
char* putmillions(char* at, std::uint32_t value);

inline char* putunsigned(char* at, std::uint32_t value) {
    if (value < 1000) return putleading(at, value);
    if (value < 1000000) {
        const std::uint32_t thousands = value / 1000;
        at = putleading(at, thousands);
        putfull(at, value - thousands * 1000);
        return at + 3;
    }
    return putmillions(at, value);
}

}  // namespace decimaldetail

// Writes value at at, which has room for decimalwidth<Integer>() + decimalslack characters,
// and returns the end of what it wrote. Three digits at a time from a table, with no division
// below a thousand and one below a million: an export writes a dozen numbers a user, and this
// is several times quicker than the general conversion.
template <std::integral Integer>
char* putdecimal(char* at, Integer value) {
    static_assert(sizeof(Integer) <= sizeof(std::uint32_t), "numbers of the user file are at most 32 bits");
    if constexpr (std::is_signed_v<Integer>) {
        if (value < 0) {
            *at++ = '-';
            // Negated as unsigned, so that the most negative value has its magnitude too.
            return decimaldetail::putunsigned(at, 0u - static_cast<std::uint32_t>(value));
        }
    }
    return decimaldetail::putunsigned(at, static_cast<std::uint32_t>(value));
}

// A number as text, for writers that take pieces.
class decimal {
public:
    template <std::integral Integer>
    explicit decimal(Integer value) {
        if constexpr (sizeof(Integer) <= sizeof(std::uint32_t)) {
            static_assert(decimalwidth<Integer>() + decimalslack <= sizeof digits_);
            length_ = static_cast<std::size_t>(putdecimal(digits_, value) - digits_);
        } else {
            length_ = static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_);
        }
    }
    operator std::string_view() const {  // NOLINT(google-explicit-constructor): used where text is expected
        return {digits_, length_};
    }

private:
    char digits_[std::max(decimalwidth<std::int64_t>(), decimalwidth<std::uint64_t>())];
    std::size_t length_ = 0;
};

}  // namespace vorn
