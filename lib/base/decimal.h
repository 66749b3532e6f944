// Numbers written in decimal: no blanks, no leading zeros, "-" before a negative value.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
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

namespace decimaldetail {

// 0, then 10 to 1,000,000,000: below each, a number has one digit fewer than its bit width
// suggests.
inline constexpr std::array<std::uint32_t, 10> tens = {0,      10,      100,      1000,      10000,
                                                       100000, 1000000, 10000000, 100000000, 1000000000};

constexpr std::size_t digitcount(std::uint32_t value) {
    // 1233 / 4096 is just over log10(2): the bit width gives the digits, or one more.
    const auto guess = static_cast<std::size_t>((std::bit_width(value | 1u) * 1233) >> 12);
    return guess + 1 - (value < tens[guess] ? 1 : 0);
}

inline char* putunsigned(char* at, std::uint32_t value) {
    char* const end = at + digitcount(value);
    char* digits = end;
    while (value >= 100) {
        const std::uint32_t pair = value % 100;
        value /= 100;
        digits -= 2;
        std::memcpy(digits, &digitpairs[2 * pair], 2);
    }
    if (value >= 10) {
        std::memcpy(digits - 2, &digitpairs[2 * value], 2);
    } else {
        digits[-1] = static_cast<char>('0' + value);
    }
    return end;
}

}  // namespace decimaldetail

// Writes value at at, which has room for decimalwidth<Integer>() characters, and returns the
// end of what it wrote. Two digits at a time from a table: an export writes a dozen numbers a
// user, and this is several times quicker than the general conversion.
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
