// The base types: short strings keep at most their capacity, the span writer refuses what does
// not fit and writes none of it, numbers in decimal, typed numbers read whole, and every byte in
// every text form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "base/codepage.h"
#include "base/cp437.h"
#include "base/decimal.h"
#include "base/numbertext.h"
#include "base/shortbytes.h"
#include "base/shortstring.h"
#include "base/spanwriter.h"
#include "base/textform.h"
#include "base/textscan.h"

namespace vorn {
namespace {

TEST(ShortString, KeepsAtMostItsCapacity) {
    shortstring<5> s("abc");
    s.append("defgh");
    EXPECT_EQ(s.view(), "abcde");
    s.push_back('x');
    EXPECT_EQ(s.size(), 5u);
    s = "xy";
    EXPECT_EQ(s.view(), "xy");
    string255 full(std::string(300, 'z'));
    EXPECT_EQ(full.size(), 255u);
    // assignprefix copies the whole capacity but keeps only the given length.
    const char source[5] = {'p', 'q', 'r', 's', 't'};
    s.assignprefix(source, 2);
    EXPECT_EQ(s.view(), "pq");
    s.assignprefix(source, 9);
    EXPECT_EQ(s.view(), "pqrst");
}

TEST(SpanWriter, RefusesWhatDoesNotFitAndWritesNoneOfIt) {
    std::array<char, 8> room;
    spanwriter out(room);
    EXPECT_TRUE(out.put("abc"));
    EXPECT_FALSE(out.put("defghi"));  // 6 more do not fit in 5
    EXPECT_EQ(out.written(), "abc");
    EXPECT_TRUE(out.put('d'));
    EXPECT_TRUE(out.put("255!"));
    EXPECT_FALSE(out.put('?'));
    EXPECT_EQ(out.written(), "abcd255!");
    out.cutback(4);
    EXPECT_EQ(out.written(), "abcd");
    EXPECT_EQ(std::string_view(decimal(-9223372036854775807LL - 1)), "-9223372036854775808");
    EXPECT_EQ(std::string_view(decimal(0)), "0");
}

// Every digit count and its edges, both signs and the extremes of each width, against the
// standard conversion.
TEST(Decimal, WritesWhatTheStandardConversionWrites) {
    const auto expect = [](auto value) {
        char ours[decimalwidth<decltype(value)>() + 1] = {};
        char theirs[sizeof ours] = {};
        const char* end = putdecimal(ours, value);
        const char* theirend = std::to_chars(theirs, theirs + sizeof theirs, value).ptr;
        EXPECT_EQ(std::string_view(ours, static_cast<std::size_t>(end - ours)),
                  std::string_view(theirs, static_cast<std::size_t>(theirend - theirs)))
            << +value;
    };
    std::uint32_t power = 1;
    for (int digits = 1; digits <= 10; ++digits) {
        for (const std::uint32_t value : {power - 1, power, power + 1, power * 2 - 1, power * 9}) {
            expect(value);
            expect(static_cast<std::int32_t>(value));
            expect(-static_cast<std::int32_t>(value & 0x7FFFFFFF));
        }
        if (digits < 10) power *= 10;
    }
    for (const std::uint32_t value : {0u, 4294967295u, 4000000000u, 999999999u}) expect(value);
    for (const std::int32_t value : {-2147483647 - 1, 2147483647, -1, 0}) expect(value);
    for (const int value : {0, 9, 10, 99, 100, 255}) expect(static_cast<std::uint8_t>(value));
    for (const int value : {0, 9999, 10000, 65535}) expect(static_cast<std::uint16_t>(value));
    for (std::uint32_t value = 0; value < 100000; value += 7) expect(value);
    for (std::uint64_t value = 0; value <= 0xFFFFFFFF; value += 999983) {
        expect(static_cast<std::uint32_t>(value));
        expect(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }
}

// Every length a search or a copy treats apart (below a word, whole words, a part word after
// them), with the zero at every place and in none.
TEST(ShortBytes, FindAndCopyExactlyWhatTheGeneralRoutinesDo) {
    std::array<std::uint8_t, 36> bytes;
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        bytes.fill('a');
        if (at < bytes.size()) bytes[at] = 0;
        const auto expected = [&](std::size_t n) { return std::min(at, n); };
        EXPECT_EQ(firstzero<36>(bytes.data()), expected(36)) << at;
        EXPECT_EQ(firstzero<21>(bytes.data()), expected(21)) << at;
        EXPECT_EQ(firstzero<16>(bytes.data()), expected(16)) << at;
        EXPECT_EQ(firstzero<5>(bytes.data()), expected(5)) << at;
    }
    // A zero with 0x80 bytes on both sides, where a search that carries between bytes errs.
    const std::array<std::uint8_t, 16> high = {0x80, 0x80, 0x01, 0x00, 0x80, 0x80, 0xFF, 0x80,
                                               0x80, 0x00, 0x01, 0x80, 0x80, 0x80, 0x80, 0x80};
    EXPECT_EQ(firstzero<16>(high.data()), 3u);
    EXPECT_EQ(firstzero<8>(high.data() + 4), 5u);

    const std::string source = "0123456789abcdefghijklmnopqrstuvwxyz!#$%&()*+-./:;<=>?@";
    for (std::size_t n = 0; n <= source.size(); ++n) {
        std::string target(source.size() + 1, '#');
        const char* end = putshort(target.data(), std::string_view(source).substr(0, n));
        EXPECT_EQ(end, target.data() + n);
        EXPECT_EQ(target, source.substr(0, n) + std::string(source.size() + 1 - n, '#')) << n;
    }
}

// The marks a scan makes, each against the byte it stands for.
struct scanmarks {
    const char* name;
    bool (*marked)(unsigned char);
};
constexpr scanmarks markcases[] = {
    {"quote", [](unsigned char b) { return b == '"'; }},
    {"past ASCII", [](unsigned char b) { return b >= 0x80; }},
    {"below 32", [](unsigned char b) { return b < 0x20; }},
    {"ASCII", [](unsigned char b) { return b < 0x80; }},
    {"unprintable", [](unsigned char b) { return b < 0x20 || b >= 0x7F; }},
};

template <typename Chunk>
typename Chunk::marks marksof(std::size_t which, const Chunk& c) {
    switch (which) {
        case 0: return c.equal('"');
        case 1: return c.high();
        case 2: return c.template below<0x20>();
        case 3: return c.template below<128>();
        default: return c.unprintable();
    }
}

// Every byte value under every test, at every place of every chunk.
template <typename Chunk>
void expectmarksofeverybyte() {
    for (std::size_t which = 0; which < std::size(markcases); ++which) {
        for (unsigned value = 0; value < 256; ++value) {
            for (std::size_t at = 0; at < Chunk::width; ++at) {
                // The other bytes are neighbours that a test carrying between bytes would upset.
                std::array<char, Chunk::width> bytes;
                bytes.fill(static_cast<char>(value ^ 0x80));
                bytes[at] = static_cast<char>(value);
                const std::uint32_t bits = marksof(which, Chunk::load(bytes.data())).bits();
                EXPECT_EQ((bits >> at) & 1, markcases[which].marked(static_cast<unsigned char>(value)) ? 1u : 0u)
                    << markcases[which].name << " " << value << " at " << at;
            }
        }
    }
}

// A field of N bytes with Room readable: its end at every place and none, a marked byte at every
// place and none (before its end, at it, after it), and marked bytes and no zero past the
// field, which count for nothing.
template <typename Chunk, std::size_t N, std::size_t Room>
void expectscans() {
    std::array<char, Room> field;
    for (std::size_t end = 0; end <= N; ++end) {
        for (std::size_t mark = 0; mark <= N; ++mark) {
            std::fill(field.begin(), field.end(), '"');
            std::fill(field.begin(), field.begin() + N, 'a');
            if (mark < N) field[mark] = '"';
            if (end < N) field[end] = '\0';
            const textscan scan = scantext<N, Room, Chunk>(field.data(), [](const auto& c) { return c.equal('"'); });
            EXPECT_EQ(scan.length, end) << N << " " << Room << " end " << end << " mark " << mark;
            EXPECT_EQ(scan.marked, mark < end) << N << " " << Room << " end " << end << " mark " << mark;
            EXPECT_EQ((textlength<N, Room, Chunk>(field.data())), end) << N << " " << Room << " end " << end;
        }
    }
}

template <typename Chunk>
void expectscansofeverysize() {
    expectscans<Chunk, 1, 1>();
    expectscans<Chunk, 5, 5>();
    expectscans<Chunk, 10, 16>();
    expectscans<Chunk, 15, 20>();
    expectscans<Chunk, 21, 168>();
    expectscans<Chunk, 36, 36>();
    expectscans<Chunk, 36, 240>();
    expectscans<Chunk, 64, 64>();
}

TEST(TextScan, AWordAtATimeMarksExactlyTheBytesItsTestsName) {
    expectmarksofeverybyte<wordchunk>();
    expectscansofeverysize<wordchunk>();
}

TEST(TextScan, AVectorAtATimeMarksExactlyTheBytesItsTestsName) {
#if defined(__SSE2__)
    expectmarksofeverybyte<vectorchunk>();
    expectscansofeverysize<vectorchunk>();
#else
    GTEST_SKIP() << "no SSE2 on this machine: its scans go a word at a time";
#endif
}

TEST(SpanWriter, TextFormsAppendAllOrNothing) {
    std::array<char, 6> room;
    spanwriter out(room);
    EXPECT_TRUE(out.put("ab"));
    EXPECT_FALSE(putinform(out, "\x81\x82\x83", textform::utf8));  // 4 of its 6 bytes would fit
    EXPECT_EQ(out.written(), "ab");
    EXPECT_TRUE(putinform(out, "\x81\x82", textform::utf8));
    EXPECT_EQ(out.written(), "ab\xC3\xBC\xC3\xA9");
    out.cutback(2);
    EXPECT_FALSE(putcontrolsshown(out, "\x01\x02\x03\x04\x05"));
    EXPECT_EQ(out.written(), "ab");
    EXPECT_TRUE(putcontrolsshown(out, "\x01x\x7Fy"));
    EXPECT_EQ(out.written(), "ab?x?y");
}

TEST(TextForm, ControlsShownAreC0DelAndC1RawOrAsUtf8) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"X\x1b[31mRED", "X?[31mRED"},
        {"X\xc2\x9b"
         "31mRED",
         "X?31mRED"},  // CSI as UTF-8
        {"X\x9b"
         "31mRED",
         "X?31mRED"},                                // CSI raw
        {"\xc2\x80\xc2\x9f\xc2\xa0", "??\xc2\xa0"},  // U+0080 and U+009F; U+00A0 is no control
        {"\xc3\x9b\xc4\x80", "\xc3\x9b\xc4\x80"},    // letters whose UTF-8 ends in 0x9B and 0x80
        {"\xe2\x80\x9b", "\xe2\x80\x9b"},            // a quotation mark of three bytes
        {"\xc2", "\xc2"},                            // a character cut short: its byte alone is no C1
        {"\xff\xa0", "\xff\xa0"},                    // bytes that begin no character, and are no C1
    };
    for (const Case& c : cases) {
        std::array<char, 32> room;
        spanwriter out(room);
        ASSERT_TRUE(putcontrolsshown(out, c.text)) << c.text;
        EXPECT_EQ(out.written(), c.shown) << c.text;
    }
}

// Whether text, read as UTF-8, holds what a terminal obeys: C0, DEL or C1, or a byte that is
// no part of a character.
bool holdscontrol(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return true;
        std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;
        i += length;
    }
    return false;
}

std::string inform(std::string_view text, textform form) {
    std::array<char, formwidth(1)> room;
    spanwriter out(room);
    EXPECT_TRUE(putinform(out, text, form));
    return std::string(out.written());
}

TEST(TextForm, EveryByteInEveryForm) {
    for (int value = 1; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const std::string one(1, static_cast<char>(byte));
        const bool control = byte < 0x20 || byte == 0x7F;
        const std::string_view upper = byte >= 0x80 ? cp437::upperhalf[byte - 0x80u] : std::string_view();

        EXPECT_EQ(inform(one, textform::stored), one) << value;
        EXPECT_EQ(inform(one, textform::utf8), byte >= 0x80 ? std::string(upper) : one) << value;

        const std::string glyph =
            byte >= 0x80 ? std::string(upper)
            : control    ? std::string(byte == 0x7F ? cp437::controlglyphs.back() : cp437::controlglyphs[byte])
                         : one;
        EXPECT_EQ(inform(one, textform::terminalutf8), glyph) << value;
        EXPECT_EQ(inform(one, textform::terminalascii), control || byte >= 0x80 ? "?" : one) << value;

        for (textform form : {textform::terminalutf8, textform::terminalascii})
            EXPECT_FALSE(holdscontrol(inform(one, form))) << value;
    }
    // The table is iconv's: two bytes checked by hand.
    EXPECT_EQ(inform("\x9E", textform::utf8), "\xE2\x82\xA7");  // the peseta sign
    EXPECT_EQ(inform("\xFF", textform::utf8), "\xC2\xA0");      // no-break space
}

// A typed text comes into the code page character by character: each of the code page's 128
// upper characters back to its byte, every other character, control and malformed byte as "?".
TEST(CodePage, TypedTextBecomesTheBoardsBytes) {
    for (std::size_t b = 0; b < cp437::upperhalf.size(); ++b)
        EXPECT_EQ(incodepage(cp437::upperhalf[b]), std::string(1, static_cast<char>(0x80 + b))) << b;
    const struct {
        std::string typed, stored;
    } cases[] = {
        {"Plain ASCII ~!", "Plain ASCII ~!"},
        {"\u00d1and\u00fa \u00c9t\u00e9", "\245and\243 \220t\202"},
        {"\u20ac \u4e2d \U0001F600", "? ? ?"},                   // characters the code page lacks
        {"a\x01\x1b[2J\x7f\u0085b", "a??[2J??b"},                // C0, DEL and C1 controls
        {"\x80 \xc0\x80 \xed\xa0\x80 \xe2\x82", "? ?? ??? ??"},  // stray, overlong, surrogate, cut
        {"\xf4\x90\x80\x80 \xff", "???? ?"},                     // past U+10FFFF, never a lead
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(incodepage(c.typed), c.stored) << c.typed;
}

TEST(NumberText, WholeTokenWithinRangeOrNothing) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"+7", 7},
        {"-1", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FF", 255},
        {"$ffffffff", -1},
        {"-$10", -16},
        {"2147483648", std::nullopt},
        {"12x", std::nullopt},
        {"", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parsenumber(c.text), c.value) << c.text;
}

TEST(NumberText, TheWordIsFoundAsInATypedLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"12", "12"},
        {" \t\n 12 and more", "12"},
        {std::string(40, '0') + "3", std::string(32, '0')},  // only 32 characters count
        {"\x1A"
         "5",
         ""},  // Ctrl-Z ends the text
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(numberwordof(text), word) << text;
}

}  // namespace
}  // namespace vorn
