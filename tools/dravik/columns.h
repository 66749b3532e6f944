// The columns of every export, in one table: the CSV's 38 under its header's names, and the
// JSON Lines and SQL exports' schema, the user's number, then the CSV's columns in the CSV's
// order under those names in lower case, the password left out. A column the CSV writes as a
// word keeps the word (nothing where the CSV is empty) and has the stored number beside it in
// the schema; the eleven flags are booleans there; the two stamps full dates and times, or
// nothing where the stored words are no real date and time; the keys the letters of the keys
// held.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/shortbytes.h"
#include "base/shortstring.h"
#include "base/spanwriter.h"
#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"
#include "vornuser/storeduser.h"
#include "vornuser/userbuf.h"
#include "vornuser/usertype.h"

namespace vorn {

enum class columntype {
    integer,    // a number
    text,       // the board's text, of at most `widest` stored bytes
    letters,    // letters and digits, at most `widest` of them: never escaped
    word,       // a word of at most `widest` letters, or nothing
    boolean,    // true or false
    timestamp,  // YYYY-MM-DDTHH:MM:SS, or nothing
};

struct column {
    std::string_view name;  // in the JSON and SQL exports; empty: the CSV's alone
    columntype type;
    std::size_t widest;        // the most characters of its value: digits and sign, stored bytes, or letters
    std::string_view csvname;  // in the CSV's header; empty: not in the CSV
};

// The most characters of the longest of names.
template <std::size_t N>
constexpr std::size_t longest(const std::array<std::string_view, N>& names) {
    std::size_t width = 0;
    for (std::string_view name : names) width = std::max(width, name.size());
    return width;
}

namespace columnwidth {
inline constexpr std::size_t u8 = decimalwidth<std::uint8_t>();
inline constexpr std::size_t u16 = decimalwidth<std::uint16_t>();
inline constexpr std::size_t i32 = decimalwidth<std::int32_t>();
}  // namespace columnwidth

// Every column, in the order of both lists.
inline constexpr column allcolumns[] = {
    {"number", columntype::integer, columnwidth::u16, ""},
    {"name", columntype::text, userbuf::name.size, "NAME"},
    {"city", columntype::text, userbuf::city.size, "CITY"},
    {"alias", columntype::text, userbuf::alias.size, "ALIAS"},
    {"phone", columntype::text, userbuf::phone.size, "PHONE"},
    {"", columntype::text, 0, "PASSWORD"},  // never exported: always empty
    {"times", columntype::integer, columnwidth::u16, "TIMES"},
    {"help", columntype::word, longest(helpref), "HELP"},
    {"help_level", columntype::integer, columnwidth::u8, ""},
    {"video", columntype::word, longest(videoref), "VIDEO"},
    {"video_mode", columntype::integer, columnwidth::u8, ""},
    {"hotkeys", columntype::boolean, 0, "HOTKEYS"},
    {"notavail", columntype::boolean, 0, "NOTAVAIL"},
    {"fsr", columntype::boolean, 0, "FSR"},
    {"nerd", columntype::boolean, 0, "NERD"},
    {"noulist", columntype::boolean, 0, "NOULIST"},
    {"badlogon", columntype::boolean, 0, "BADLOGON"},
    {"ibmchars", columntype::boolean, 0, "IBMCHARS"},
    {"bored", columntype::boolean, 0, "BORED"},
    {"more", columntype::boolean, 0, "MORE"},
    {"configured", columntype::boolean, 0, "CONFIGURED"},
    {"cls", columntype::boolean, 0, "CLS"},
    {"priv", columntype::word, longest(accessref), "PRIV"},
    {"priv_level", columntype::integer, columnwidth::u16, ""},
    {"delflag", columntype::integer, columnwidth::u16, "DELFLAG"},
    {"width", columntype::integer, columnwidth::u8, "WIDTH"},
    {"len", columntype::integer, columnwidth::u8, "LEN"},
    {"credit", columntype::integer, columnwidth::u16, "CREDIT"},
    {"debit", columntype::integer, columnwidth::u16, "DEBIT"},
    {"xp_priv", columntype::word, longest(accessref), "XP_PRIV"},
    {"xp_priv_level", columntype::integer, columnwidth::u16, ""},
    {"xp_date", columntype::timestamp, 0, "XP_DATE"},
    {"xp_mins", columntype::integer, columnwidth::i32, "XP_MINS"},
    {"xp_flag", columntype::integer, columnwidth::u8, "XP_FLAG"},
    {"ludate", columntype::timestamp, 0, "LUDATE"},
    {"keys", columntype::letters, keyletters.size(), "KEYS"},
    {"lang", columntype::integer, columnwidth::u8, "LANG"},
    {"proto", columntype::integer, columnwidth::u8, "PROTO"},
    {"up", columntype::integer, columnwidth::i32, "UP"},
    {"down", columntype::integer, columnwidth::i32, "DOWN"},
    {"msg", columntype::text, userbuf::msg.size, "MSG"},
    {"files", columntype::text, userbuf::files.size, "FILES"},
    {"compress", columntype::integer, columnwidth::u8, "COMPRESS"},
};

constexpr bool inschema(const column& c) { return !c.name.empty(); }
constexpr bool incsv(const column& c) { return !c.csvname.empty(); }

// The columns of allcolumns that pass test, in their order.
template <bool (*Test)(const column&)>
inline constexpr auto selectedcolumns = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const column& c : allcolumns) n += Test(c) ? 1u : 0u;
        return n;
    }();
    std::array<column, count> selected{};
    std::size_t n = 0;
    for (const column& c : allcolumns)
        if (Test(c)) selected[n++] = c;
    return selected;
}();

// The JSON and SQL exports' columns, and the CSV's.
inline constexpr auto columns = selectedcolumns<inschema>;
inline constexpr std::size_t columncount = columns.size();
inline constexpr auto csvcolumnlist = selectedcolumns<incsv>;
inline constexpr std::size_t csvcolumns = csvcolumnlist.size();

// For each eight keys and each set of them held (bit j: key j of the eight), the letters of
// those held, in order, and how many they are.
struct heldletters {
    std::array<char, 8> letters;
    std::uint8_t count;
};
inline constexpr auto heldpatterns = [] {
    std::array<std::array<heldletters, 256>, keyletters.size() / 8> table{};
    for (std::size_t group = 0; group < table.size(); ++group) {
        for (std::size_t held = 0; held < 256; ++held) {
            heldletters& out = table[group][held];
            for (std::size_t j = 0; j < 8; ++j)
                if (held & (1u << j)) out.letters[out.count++] = keyletters[8 * group + j];
        }
    }
    return table;
}();

// The keys a user holds, as their letters: "1AX"; read from the key set eight keys at a time.
inline shortstring<32> heldkeys(std::span<const std::uint8_t, 4> keyset) {
    char letters[keyletters.size() + 8] = {};  // the last group's copy runs up to eight past
    std::size_t count = 0;
    for (std::size_t group = 0; group < heldpatterns.size(); ++group) {
        const heldletters& grouped = heldpatterns[group][keyset[group]];
        std::memcpy(letters + count, grouped.letters.data(), 8);
        count += grouped.count;
    }
    shortstring<32> result;
    result.assignprefix(letters, count);
    return result;
}

// A word of the exports (a help level's, a video mode's, a privilege level's) in one array of
// a fixed size, so that it goes into a line in one copy of a known size, with no branch on its
// length: the words of real users change from user to user. Only the first length bytes count;
// length 0: no word, where the CSV's cell is empty.
struct paddedword {
    std::array<char, 16> bytes{};
    std::uint8_t length = 0;

    std::string_view view() const { return {bytes.data(), length}; }
    bool empty() const { return length == 0; }
};

constexpr paddedword padded(std::string_view word) {
    paddedword out;
    std::copy(word.begin(), word.end(), out.bytes.begin());
    out.length = static_cast<std::uint8_t>(word.size());
    return out;
}

// The word of every value of a stored byte, as word gives it. Made at the first use: the words
// are the board's functions' own, and nothing is registered to run at exit.
inline std::array<paddedword, 256> wordsofbytes(std::string_view (*word)(std::uint16_t)) {
    std::array<paddedword, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value)
        table[value] = padded(word(static_cast<std::uint16_t>(value)));
    return table;
}

inline const paddedword& helpword(std::uint8_t level) {
    static const std::array<paddedword, 256> table = wordsofbytes(help);
    return table[level];
}
inline const paddedword& videoword(std::uint8_t mode) {
    static const std::array<paddedword, 256> table = wordsofbytes(video);
    return table[mode];
}
// The privilege levels' words by the level, entry 0 none: the level as access reads it.
inline constexpr auto accesswords = [] {
    std::array<paddedword, accessref.size() + 1> table{};
    for (std::size_t i = 0; i < accessref.size(); ++i) table[i + 1] = padded(accessref[i]);
    return table;
}();
inline const paddedword& accessword(std::uint16_t priv) {
    const int level = static_cast<std::int16_t>(priv);
    const bool named = level >= accessmin && level <= accessmax;
    return accesswords[named ? static_cast<std::size_t>(level - accessmin + 1) : 0];
}

// Hands the user's value of each column, in the columns' order, to out: out.integer(value),
// out.text(storedtext), out.letters(text), out.word(paddedword), out.boolean(bool) and out.stamp(stamp,
// empty for nothing). Each field is read from the stored record where it lies.
template <typename Out>
void eachvalue(std::uint16_t number, const storeduser& user, Out& out) {
    out.integer(number);
    out.text(user.name());
    out.text(user.city());
    out.text(user.alias());
    out.text(user.phone());
    out.integer(user.times());
    const std::uint8_t helplevel = user.help(), videomode = user.video();
    out.word(helpword(helplevel));
    out.integer(helplevel);
    out.word(videoword(videomode));
    out.integer(videomode);
    for (bool flag : {user.hotkeys(), user.notavail(), user.fsr(), user.nerd(), user.noulist(), user.badlogon(),
                      user.ibmchars(), user.bored(), user.more(), user.configured(), user.cls()})
        out.boolean(flag);
    const std::uint16_t priv = user.priv();
    out.word(accessword(priv));
    out.integer(priv);
    out.integer(user.delflag());
    out.integer(user.width());
    out.integer(user.len());
    out.integer(user.credit());
    out.integer(user.debit());
    const std::uint16_t xppriv = user.xp_priv();
    out.word(accessword(xppriv));
    out.integer(xppriv);
    out.stamp(isostamp(user.xp_date()));
    out.integer(user.xp_mins());
    out.integer(user.xp_flag());
    out.stamp(isostamp(user.ludate()));
    out.letters(heldkeys(user.keyset()).view());
    out.integer(user.lang());
    out.integer(user.def_proto());
    out.integer(user.up());
    out.integer(user.down());
    out.text(user.msg());
    out.text(user.files());
    out.integer(user.compress());
}

}  // namespace vorn
