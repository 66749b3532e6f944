#include "base/namematch.h"

#include "base/cp437.h"
#include "base/utf8.h"

namespace vorn {

namespace {

// A character that matches nothing typed or stored: where a typed byte is no part of UTF-8.
constexpr char32_t nomatch = 0xFFFF;

// The upper case of the letters of code page 437 and of Latin-1 and Greek beside them.
char32_t uppercase(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;     // à-þ but ÷
    if (c == 0xFF) return 0x178;                                  // ÿ
    if (c == 0xB5) return 0x39C;                                  // µ, the Greek mu
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // α-ω but the final ς
    if (c == 0x3C2) return 0x3A3;
    return c;
}

// An upper-case Latin letter without its accent: À-Ý of Latin-1, and Ÿ.
char32_t withoutaccent(char32_t c) {
    static constexpr std::u32string_view latin1 = U"AAAAAA\u00c6CEEEEIIIIDNOOOOO\u00d7OUUUUY";  // À (C0) to Ý (DD)
    if (c >= 0xC0 && c <= 0xDD) return latin1[c - 0xC0];
    if (c == 0x178) return U'Y';
    return c;
}

char32_t folded(char32_t c, namefold fold) {
    const char32_t upper = uppercase(c);
    return fold == namefold::caseandaccents ? withoutaccent(upper) : upper;
}

// The code point of a byte of code page 437: a control byte as itself.
char32_t storedpoint(unsigned char b) {
    if (b < 0x80) return b;
    return frontchar(cp437::upperhalf[b - 0x80]).point;
}

}  // namespace

std::u32string storednamekey(std::string_view stored, namefold fold) {
    std::u32string key;
    for (char c : stored) key += folded(storedpoint(static_cast<unsigned char>(c)), fold);
    return key;
}

std::u32string typednamekey(std::string_view utf8, namefold fold) {
    std::u32string key;
    while (!utf8.empty()) {
        const utf8char c = frontchar(utf8);
        key += c.wellformed ? folded(c.point, fold) : nomatch;
        utf8.remove_prefix(c.length);
    }
    return key;
}

}  // namespace vorn
