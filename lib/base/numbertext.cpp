/*
 * Cuts the word out of a typed line and turns such a word into a number, as two independent steps;
 * parsenumber skips no blanks itself, so padded text must pass through numberwordof first.
 */
#include "base/numbertext.h"

#include <charconv>

namespace vorn {

namespace {

// All of digits in the given base, or nothing; from_chars takes neither a sign nor a prefix
// for an unsigned value.
std::optional<std::uint32_t> wholeunsigned(std::string_view digits, int base) {
    std::uint32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
    // Stopping before end means a stray character, as in "12x", and refuses the whole text.
    if (digits.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::string_view numberwordof(std::string_view text) {
    text = text.substr(0, text.find('\x1A'));
    std::size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ') ++start;
    std::size_t end = start;
    while (end < text.size() && end - start < 32 && static_cast<unsigned char>(text[end]) > ' ') ++end;
    return text.substr(start, end - start);
}

std::optional<std::int32_t> parsenumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const bool hex = !text.empty() && text.front() == '$';
    if (hex) text.remove_prefix(1);

    const std::optional<std::uint32_t> magnitude = wholeunsigned(text, hex ? 16 : 10);
    if (!magnitude) return std::nullopt;
    // Decimal only: 2147483648 passes after a minus and fails without one, while hexadecimal may
    // fill all 32 bits.
    if (!hex && *magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return std::nullopt;
    // Negated as unsigned, since a magnitude of 0x80000000 has no positive int32_t to negate.
    return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}

}  // namespace vorn
