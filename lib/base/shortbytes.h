// Short runs of bytes, searched and copied without a call to the general routines: the texts
// of a record are short and of known size, and an export copies a dozen words a user. Searches
// go eight bytes at a time in a 64-bit word.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorn {

namespace bytescandetail {

inline constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
inline constexpr std::uint64_t ones = 0x0101010101010101ull;

// The high bit of each byte of word that is zero, and no other bit: exact, since no sum
// carries from one byte into the next.
constexpr std::uint64_t zerobytes(std::uint64_t word) { return ~(((word & lows) + lows) | word | lows); }

inline std::uint64_t load(const void* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Which byte in memory order the lowest-addressed set high bit of mask stands for.
constexpr std::size_t firstmarked(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
    }
}

}  // namespace bytescandetail

// Where the first zero byte of bytes[0, N) is, or N when there is none.
template <std::size_t N>
std::size_t firstzero(const std::uint8_t* bytes) {
    using namespace bytescandetail;
    if constexpr (N < 8) {
        for (std::size_t i = 0; i < N; ++i)
            if (bytes[i] == 0) return i;
        return N;
    } else {
        for (std::size_t at = 0; at + 8 <= N; at += 8) {
            if (const std::uint64_t zeros = zerobytes(load(bytes + at))) return at + firstmarked(zeros);
        }
        if constexpr (N % 8 != 0) {
            // The last eight bytes, of which those before N / 8 * 8 were found not zero already.
            if (const std::uint64_t zeros = zerobytes(load(bytes + N - 8))) return N - 8 + firstmarked(zeros);
        }
        return N;
    }
}

// Copies text to at and returns the end of the copy: the general copy, for texts longer than
// putshort copies itself.
char* putlong(char* at, std::string_view text);

// Copies text to at and returns the end of the copy. Up to 32 bytes, as two overlapping moves
// of a size known at compile time: a copy of a size known only at run time is compiled to a
// string instruction or a call, many times slower for a word of a few letters.
inline char* putshort(char* at, std::string_view text) {
    const std::size_t n = text.size();
    const char* from = text.data();
    if (n > 32) {
        return putlong(at, text);
    }
    if (n >= 16) {
        char head[16], tail[16];
        std::memcpy(head, from, 16);
        std::memcpy(tail, from + n - 16, 16);
        std::memcpy(at, head, 16);
        std::memcpy(at + n - 16, tail, 16);
    } else if (n >= 8) {
        const std::uint64_t head = bytescandetail::load(from), tail = bytescandetail::load(from + n - 8);
        std::memcpy(at, &head, 8);
        std::memcpy(at + n - 8, &tail, 8);  // up to 16, overlapping head where n < 16
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(at, &head, 4);
        std::memcpy(at + n - 4, &tail, 4);
    } else if (n > 0) {
        at[0] = from[0];
        at[n / 2] = from[n / 2];
        at[n - 1] = from[n - 1];
    }
    return at + n;
}

}  // namespace vorn
