// One pass over a text field for its end and for the bytes a writer must treat apart (a quote,
// a byte past ASCII, a control character): a writer that finds none copies the field whole.
// Sixteen bytes at a time in a vector register where the machine has SSE2 (every x86-64), eight
// at a time in a 64-bit word elsewhere.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn {

// A chunk of a text's bytes and the tests a scan makes of each byte of it. A test gives the
// chunk's marks: bits() has bit j set where byte j of the chunk passes. Tests combine with |.

// Eight bytes in a 64-bit word, byte j of memory at bits 8j to 8j + 7 on every machine. A test
// sets the high bit of each byte that passes; the other bits mean nothing.
class wordchunk {
public:
    static constexpr std::size_t width = 8;

    class marks {
    public:
        explicit constexpr marks(std::uint64_t word) : word_(word) {}
        constexpr marks operator|(marks other) const { return marks(word_ | other.word_); }
        // Bit 8j + 7 is byte j's; moved down to bit 8j, the product gathers bit j of every byte
        // into the top byte, and no two of its terms meet there.
        constexpr std::uint32_t bits() const {
            return static_cast<std::uint32_t>((((word_ & highs) >> 7) * 0x0102040810204080ull) >> 56);
        }

    private:
        std::uint64_t word_;
    };

    static wordchunk load(const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        return wordchunk(word);
    }

    // Bytes equal to c, and bytes below n (n at most 128): exact, as no sum carries from one
    // byte into the next.
    constexpr marks equal(char c) const {
        const std::uint64_t x = word_ ^ (ones * static_cast<unsigned char>(c));
        return marks(~(((x & lows) + lows) | x));
    }
    template <unsigned char N>
    constexpr marks below() const {
        static_assert(N >= 1 && N <= 128);
        return marks(~(((word_ & lows) + ones * (128 - N)) | word_));
    }
    // Bytes of 128 and more.
    constexpr marks high() const { return marks(word_); }
    // Bytes that are no printable ASCII: below 32, and 127 and more.
    constexpr marks unprintable() const { return below<0x20>() | marks(((word_ & lows) + ones) | word_); }

    explicit constexpr wordchunk(std::uint64_t word) : word_(word) {}

private:
    static constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
    static constexpr std::uint64_t highs = ~lows;
    static constexpr std::uint64_t ones = 0x0101010101010101ull;

    std::uint64_t word_;
};

#if defined(__SSE2__)
// Sixteen bytes in an SSE2 register. A test sets the high bit of each byte that passes (the
// bit the mask instruction gathers); the other bits mean nothing.
class vectorchunk {
public:
    static constexpr std::size_t width = 16;

    class marks {
    public:
        explicit marks(__m128i bytes) : bytes_(bytes) {}
        marks operator|(marks other) const { return marks(_mm_or_si128(bytes_, other.bytes_)); }
        std::uint32_t bits() const { return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes_)); }

    private:
        __m128i bytes_;
    };

    static vectorchunk load(const char* at) {
        return vectorchunk(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    }

    marks equal(char c) const { return marks(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8(c))); }
    // The comparisons are of signed bytes, in which every byte of 128 and more is negative.
    template <unsigned char N>
    marks below() const {
        static_assert(N >= 1 && N <= 128);
        if constexpr (N == 128) return marks(_mm_andnot_si128(bytes_, _mm_set1_epi8(-1)));
        return marks(_mm_andnot_si128(bytes_, _mm_cmplt_epi8(bytes_, _mm_set1_epi8(static_cast<char>(N)))));
    }
    marks high() const { return marks(bytes_); }
    marks unprintable() const {
        return marks(
            _mm_or_si128(_mm_cmplt_epi8(bytes_, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes_, _mm_set1_epi8(0x7F))));
    }

    explicit vectorchunk(__m128i bytes) : bytes_(bytes) {}

private:
    __m128i bytes_;
};

using textchunk = vectorchunk;
#else
using textchunk = wordchunk;
#endif

// What one pass over a text field found: the text's length (up to its first NUL, or the whole
// field) and whether a byte of the text is marked (bytes past it count for nothing).
struct textscan {
    std::size_t length;
    bool marked;
};

namespace textscandetail {

// The first of the N bytes at bytes (Room of them readable) that test(chunk) marks, or N: a
// chunk at a time, so that a text that ends early costs one. Chunks past the field, up to Room,
// are read whole; the last is moved back where the room ends before it, its bytes before the
// chunk's place (looked at already) passed over.
template <std::size_t N, std::size_t Room, typename Chunk, typename Test>
std::size_t firstmarked(const char* bytes, Test test) {
    for (std::size_t at = 0; at < N; at += Chunk::width) {
        const std::size_t from = std::min(at, Room - Chunk::width);
        if (const std::uint32_t found = test(Chunk::load(bytes + from)).bits() >> (at - from))
            return std::min(at + static_cast<std::size_t>(std::countr_zero(found)), N);
    }
    return N;
}

}  // namespace textscandetail

// Scans the N bytes of a text field at bytes, of which Room bytes may be read (the field and
// what follows it in the same record), for its end and for the bytes marks(chunk) marks: marks
// is called with chunks, as in `[](const auto& c) { return c.equal('"') | c.high(); }`. One pass
// looks for the first byte that is a zero or marked; only where that is a marked byte, which
// sends the text the slow way anyway, is the field looked at again for its end.
template <std::size_t N, std::size_t Room, typename Chunk = textchunk, typename Marks>
textscan scantext(const char* bytes, Marks marks) {
    static_assert(N >= 1 && Room >= N);
    if constexpr (Room < Chunk::width) {
        std::array<char, Chunk::width> padded{};
        std::memcpy(padded.data(), bytes, N);
        return scantext<N, Chunk::width, Chunk>(padded.data(), marks);
    } else {
        using textscandetail::firstmarked;
        const std::size_t stop =
            firstmarked<N, Room, Chunk>(bytes, [&](const Chunk& c) { return c.equal('\0') | marks(c); });
        if (stop == N || bytes[stop] == '\0') return {stop, false};
        return {firstmarked<N, Room, Chunk>(bytes, [](const Chunk& c) { return c.equal('\0'); }), true};
    }
}

// The length of the text in the N bytes at bytes (Room of them readable): up to its first zero,
// or all N.
template <std::size_t N, std::size_t Room, typename Chunk = textchunk>
std::size_t textlength(const char* bytes) {
    static_assert(N >= 1 && Room >= N);
    if constexpr (Room < Chunk::width) {
        std::array<char, Chunk::width> padded{};
        std::memcpy(padded.data(), bytes, N);
        return textlength<N, Chunk::width, Chunk>(padded.data());
    } else {
        return textscandetail::firstmarked<N, Room, Chunk>(bytes, [](const Chunk& c) { return c.equal('\0'); });
    }
}

}  // namespace vorn
