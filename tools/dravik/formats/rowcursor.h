// Where a row writer stands in its line. The line's room is proved at compile time for the
// widest user, copies of a known size included, so no append is checked on its own; the length
// is, once, when the line is done. The copies of a known size are quicker than any of a size
// known only at run time, and run past what counts of them into room the line has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/decimal.h"
#include "base/shortbytes.h"
#include "base/shortstring.h"
#include "base/spanwriter.h"
#include "dravik/formats/columns.h"

namespace vorn {

// The bytes that stand between two values of a row, worked out at compile time for each place
// of the format's columns: a closing quote, a separator, an opening quote.
struct columnglue {
    std::array<char, 3> bytes{};
    std::size_t length = 0;

    constexpr void add(char c) { bytes[length++] = c; }
};

// A byte of the board's texts as a format writes it: up to Size - 1 bytes, copied whole into a
// row (rowcursor::entry); only length of them count.
template <std::size_t Size>
struct escapedbyte {
    std::array<char, Size - 1> bytes;
    std::uint8_t length;
};

// The table of what each byte 0-255 stands as in a format, made at compile time: write(byte, put)
// gives a byte's text by put(text), in one or more pieces.
template <std::size_t Size, typename Write>
constexpr std::array<escapedbyte<Size>, 256> escapetable(Write write) {
    std::array<escapedbyte<Size>, 256> table{};
    for (std::size_t b = 0; b < 256; ++b) {
        escapedbyte<Size>& out = table[b];
        write(static_cast<unsigned char>(b), [&out](std::string_view text) {
            for (char c : text) out.bytes[out.length++] = c;
        });
    }
    return table;
}

class rowcursor {
public:
    explicit rowcursor(char* line) : start_(line), at_(line) {}

    void put(char c) { *at_++ = c; }
    // Bytes known at compile time, stored as they are.
    template <char... Bytes>
    void putbytes() {
        char* at = at_;
        ((*at++ = Bytes), ...);
        at_ = at;
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    // Text of at most shortmax bytes, in one copy of a known size.
    void putsmall(std::string_view text) { at_ = putshort(at_, text); }
    // A text's whole array (a short string's, or a stored field's) in one copy; only its text
    // counts.
    template <typename Text>
    void whole(const Text& text) {
        std::memcpy(at_, text.storage().data(), Text::capacity);
        at_ += text.size();
    }
    // A text field's whole storage in one copy; only its first count bytes count.
    template <std::size_t N>
    void first(std::span<const char, N> bytes, std::size_t count) {
        std::memcpy(at_, bytes.data(), N);
        at_ += count;
    }
    // All of an array in one copy; only its first count bytes count.
    template <std::size_t N>
    void first(const std::array<char, N>& bytes, std::size_t count) {
        std::memcpy(at_, bytes.data(), N);
        at_ += count;
    }
    // The letters of the keys held, straight from the key set: eight letters a copy, of which
    // those held count; the last copy runs up to eight bytes past the last letter, into room a
    // quoted list of all 32 has.
    void heldkeys(std::span<const std::uint8_t, 4> keyset) {
        for (std::size_t group = 0; group < heldpatterns.size(); ++group) {
            const heldletters& held = heldpatterns[group][keyset[group]];
            std::memcpy(at_, held.letters.data(), 8);
            at_ += held.count;
        }
    }
    // A byte's entry of a translation table, all of it in one copy; only its length counts.
    template <typename Entry>
    void entry(const Entry& e) {
        std::memcpy(at_, &e, sizeof e);
        at_ += e.length;
    }
    // N bytes, as write(at) writes them.
    template <std::size_t N, typename Write>
    void fixed(Write write) {
        write(at_);
        at_ += N;
    }
    // A stamp between quotes, or none where it stands for nothing: write(at) puts the stamp's
    // Width bytes at at, and perhaps a few past them into the line's room, and tells whether it
    // is a real one.
    template <std::size_t Width, typename Write>
    void quotedornone(char quote, std::string_view none, Write write) {
        at_[0] = quote;
        if (write(at_ + 1)) {
            at_[Width + 1] = quote;
            at_ += Width + 2;
        } else {
            put(none);
        }
    }
    // N bytes where write(at) says they stand, else none.
    template <std::size_t N, typename Write>
    void fixedor(Write write) {
        if (write(at_)) at_ += N;
    }
    template <typename Integer>
    void decimal(Integer value) {
        at_ = putdecimal(at_, value);
    }

    // The line's length, held to the most it was proved to take: checked once in every build.
    std::size_t finish(std::size_t most) const {
        const auto length = static_cast<std::size_t>(at_ - start_);
        mustfit(length <= most);
        return length;
    }

private:
    char* start_;
    char* at_;
};

}  // namespace vorn
