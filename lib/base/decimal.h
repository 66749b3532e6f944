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

namespace decimaldetail {

// Writes value, of any size, at at and returns the end; out of line, as the numbers of a user
// are mostly small.
char* putunsigned(char* at, std::uint32_t value);

}  // namespace decimaldetail

// Writes value at at, which has room for decimalwidth<Integer>() characters, and returns the
// end of what it wrote. Two digits at a time from a table: an export writes a dozen numbers a
// user, and this is several times quicker than the general conversion. Most of them are below
// 100, and are written here without a call.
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
    const auto magnitude = static_cast<std::uint32_t>(value);
    if (magnitude < 10) {
        *at = static_cast<char>('0' + magnitude);
        return at + 1;
    }
    if (magnitude < 100) {
        puttwodigits(at, magnitude);
        return at + 2;
    }
    return decimaldetail::putunsigned(at, magnitude);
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
