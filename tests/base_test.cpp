// The base types: short strings keep at most their capacity, the span writer refuses what does
// not fit and writes none of it, numbers in decimal, typed numbers read whole, and every byte in
// every text form.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/cp437.h"
#include "base/decimal.h"
#include "base/numbertext.h"
#include "base/shortstring.h"
#include "base/spanwriter.h"
#include "base/textform.h"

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
    // A number needs room for its widest form, whatever its value.
    EXPECT_FALSE(out.putdecimal(std::int32_t{1}));
    EXPECT_TRUE(out.putdecimal(std::uint8_t{255}));
    EXPECT_EQ(out.written(), "abcd255");
    EXPECT_TRUE(out.put('!'));
    EXPECT_FALSE(out.put('?'));
    EXPECT_EQ(out.written(), "abcd255!");
    out.cutback(4);
    EXPECT_EQ(out.written(), "abcd");

    std::array<char, 11> numbers;
    spanwriter widest(numbers);
    EXPECT_TRUE(widest.putdecimal(std::int32_t{-2147483647 - 1}));
    EXPECT_EQ(widest.written(), "-2147483648");
    EXPECT_EQ(std::string_view(decimal(-9223372036854775807LL - 1)), "-9223372036854775808");
    EXPECT_EQ(std::string_view(decimal(0)), "0");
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
