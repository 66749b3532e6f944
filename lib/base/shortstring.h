// The system's only string type: text of at most Capacity single-byte characters with an
// explicit length, stored in place. Assignments and appends keep at most Capacity characters,
// so a field declared for 36 characters can never hold a 37th.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace vorn {

template <std::size_t Capacity>
class shortstring {
    static_assert(Capacity >= 1 && Capacity <= 255, "a short string holds 1 to 255 characters");

public:
    static constexpr std::size_t capacity = Capacity;

    constexpr shortstring() = default;
    constexpr shortstring(std::string_view text) { append(text); }  // NOLINT(google-explicit-constructor): as a literal

    constexpr shortstring& operator=(std::string_view text) {
        length_ = 0;
        append(text);
        return *this;
    }

    constexpr std::size_t size() const { return length_; }
    constexpr bool empty() const { return length_ == 0; }
    constexpr std::string_view view() const { return {chars_.data(), length_}; }
    constexpr operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor): as text
    constexpr char operator[](std::size_t i) const { return chars_[i]; }
    // All Capacity characters held, of which the first size() are the text.
    constexpr const std::array<char, Capacity>& storage() const { return chars_; }

    constexpr void clear() { length_ = 0; }

    // Takes the first length characters of source, which must hold Capacity readable
    // characters. The copy always has the same size, so it compiles to a few moves; the
    // characters past length are not part of the text.
    constexpr void assignprefix(const char* source, std::size_t length) {
        // memcpy, where it may be used, as the compiler makes a copy of a known size a few moves
        // inline only for it, not for a copy that might overlap.
        if (std::is_constant_evaluated()) {
            std::copy_n(source, Capacity, chars_.data());
        } else {
            std::memcpy(chars_.data(), source, Capacity);
        }
        length_ = static_cast<std::uint8_t>(length < Capacity ? length : Capacity);
    }

    // Appends one character; does nothing once the string is full.
    constexpr void push_back(char c) {
        if (length_ < Capacity) chars_[length_++] = c;
    }

    // Appends as much of text as still fits.
    constexpr void append(std::string_view text) {
        const std::string_view fits = text.substr(0, Capacity - length_);
        std::copy(fits.begin(), fits.end(), chars_.begin() + length_);
        length_ = static_cast<std::uint8_t>(length_ + fits.size());
    }

    friend constexpr bool operator==(const shortstring& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, Capacity> chars_{};
    std::uint8_t length_ = 0;
};

using string255 = shortstring<255>;

}  // namespace vorn
