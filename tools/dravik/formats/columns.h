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
#include <tuple>
#include <type_traits>
#include <utility>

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
    keys,       // the key set: the letters of the keys held (the CSV: a letter or a blank a key)
    word,       // a word of at most `widest` letters, or nothing
    boolean,    // true or false
    timestamp,  // a packed date-time: a date and time, or nothing where it is none
    blank,      // nothing, ever: the CSV's password
};

// What a column is: its names and type, and the most characters of its value (digits and sign,
// stored bytes, or letters).
struct column {
    std::string_view name;  // in the JSON Lines and SQL exports, the sheet and the page; empty: the CSV's alone
    columntype type;
    std::size_t widest;
    std::string_view csvname;  // in the CSV's header; empty: not in the CSV
};

// A column and how its value is read from a stored user: get(number, user).
template <columntype Type, typename Get>
struct columnreader {
    static constexpr columntype type = Type;
    std::string_view name;
    std::string_view csvname;
    std::size_t widest;
    Get get;

    constexpr column info() const { return {name, Type, widest, csvname}; }
};

template <columntype Type, typename Get>
constexpr columnreader<Type, Get> columnof(std::string_view name, std::string_view csvname, std::size_t widest,
                                           Get get) {
    return {name, csvname, widest, get};
}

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

// The word of every value of a stored byte, as word gives it.
constexpr std::array<paddedword, 256> wordsofbytes(std::string_view (*word)(std::uint16_t)) {
    std::array<paddedword, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value)
        table[value] = padded(word(static_cast<std::uint16_t>(value)));
    return table;
}
inline constexpr auto helpwords = wordsofbytes(help);
inline constexpr auto videowords = wordsofbytes(video);

inline const paddedword& helpword(std::uint8_t level) { return helpwords[level]; }
inline const paddedword& videoword(std::uint8_t mode) { return videowords[mode]; }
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

// Every column, in the order of the JSON Lines and SQL exports, the sheet and the CSV: the
// user's number, then the CSV's columns in the CSV's order under its names in lower case, the
// password left out, each word beside its stored number. Each value is read from the stored
// record where it lies.
inline constexpr auto columntable = std::tuple{
    columnof<columntype::integer>("number", "", columnwidth::u16, [](std::uint16_t n, const storeduser&) { return n; }),
    columnof<columntype::text>("name", "NAME", userbuf::name.size,
                               [](std::uint16_t, const storeduser& u) { return u.name(); }),
    columnof<columntype::text>("city", "CITY", userbuf::city.size,
                               [](std::uint16_t, const storeduser& u) { return u.city(); }),
    columnof<columntype::text>("alias", "ALIAS", userbuf::alias.size,
                               [](std::uint16_t, const storeduser& u) { return u.alias(); }),
    columnof<columntype::text>("phone", "PHONE", userbuf::phone.size,
                               [](std::uint16_t, const storeduser& u) { return u.phone(); }),
    columnof<columntype::blank>("", "PASSWORD", 0, [](std::uint16_t, const storeduser&) { return 0; }),
    columnof<columntype::integer>("times", "TIMES", columnwidth::u16,
                                  [](std::uint16_t, const storeduser& u) { return u.times(); }),
    columnof<columntype::word>(
        "help", "HELP", longest(helpref),
        [](std::uint16_t, const storeduser& u) -> const paddedword& { return helpword(u.help()); }),
    columnof<columntype::integer>("help_level", "", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.help(); }),
    columnof<columntype::word>(
        "video", "VIDEO", longest(videoref),
        [](std::uint16_t, const storeduser& u) -> const paddedword& { return videoword(u.video()); }),
    columnof<columntype::integer>("video_mode", "", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.video(); }),
    columnof<columntype::boolean>("hotkeys", "HOTKEYS", 0,
                                  [](std::uint16_t, const storeduser& u) { return u.hotkeys(); }),
    columnof<columntype::boolean>("notavail", "NOTAVAIL", 0,
                                  [](std::uint16_t, const storeduser& u) { return u.notavail(); }),
    columnof<columntype::boolean>("fsr", "FSR", 0, [](std::uint16_t, const storeduser& u) { return u.fsr(); }),
    columnof<columntype::boolean>("nerd", "NERD", 0, [](std::uint16_t, const storeduser& u) { return u.nerd(); }),
    columnof<columntype::boolean>("noulist", "NOULIST", 0,
                                  [](std::uint16_t, const storeduser& u) { return u.noulist(); }),
    columnof<columntype::boolean>("badlogon", "BADLOGON", 0,
                                  [](std::uint16_t, const storeduser& u) { return u.badlogon(); }),
    columnof<columntype::boolean>("ibmchars", "IBMCHARS", 0,
                                  [](std::uint16_t, const storeduser& u) { return u.ibmchars(); }),
    columnof<columntype::boolean>("bored", "BORED", 0, [](std::uint16_t, const storeduser& u) { return u.bored(); }),
    columnof<columntype::boolean>("more", "MORE", 0, [](std::uint16_t, const storeduser& u) { return u.more(); }),
    columnof<columntype::boolean>("configured", "CONFIGURED", 0,
                                  [](std::uint16_t, const storeduser& u) { return u.configured(); }),
    columnof<columntype::boolean>("cls", "CLS", 0, [](std::uint16_t, const storeduser& u) { return u.cls(); }),
    columnof<columntype::word>(
        "priv", "PRIV", longest(accessref),
        [](std::uint16_t, const storeduser& u) -> const paddedword& { return accessword(u.priv()); }),
    columnof<columntype::integer>("priv_level", "", columnwidth::u16,
                                  [](std::uint16_t, const storeduser& u) { return u.priv(); }),
    columnof<columntype::integer>("delflag", "DELFLAG", columnwidth::u16,
                                  [](std::uint16_t, const storeduser& u) { return u.delflag(); }),
    columnof<columntype::integer>("width", "WIDTH", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.width(); }),
    columnof<columntype::integer>("len", "LEN", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.len(); }),
    columnof<columntype::integer>("credit", "CREDIT", columnwidth::u16,
                                  [](std::uint16_t, const storeduser& u) { return u.credit(); }),
    columnof<columntype::integer>("debit", "DEBIT", columnwidth::u16,
                                  [](std::uint16_t, const storeduser& u) { return u.debit(); }),
    columnof<columntype::word>(
        "xp_priv", "XP_PRIV", longest(accessref),
        [](std::uint16_t, const storeduser& u) -> const paddedword& { return accessword(u.xp_priv()); }),
    columnof<columntype::integer>("xp_priv_level", "", columnwidth::u16,
                                  [](std::uint16_t, const storeduser& u) { return u.xp_priv(); }),
    columnof<columntype::timestamp>("xp_date", "XP_DATE", 0,
                                    [](std::uint16_t, const storeduser& u) { return u.xp_date(); }),
    columnof<columntype::integer>("xp_mins", "XP_MINS", columnwidth::i32,
                                  [](std::uint16_t, const storeduser& u) { return u.xp_mins(); }),
    columnof<columntype::integer>("xp_flag", "XP_FLAG", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.xp_flag(); }),
    columnof<columntype::timestamp>("ludate", "LUDATE", 0,
                                    [](std::uint16_t, const storeduser& u) { return u.ludate(); }),
    columnof<columntype::keys>("keys", "KEYS", keyletters.size(),
                               [](std::uint16_t, const storeduser& u) { return u.keyset(); }),
    columnof<columntype::integer>("lang", "LANG", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.lang(); }),
    columnof<columntype::integer>("proto", "PROTO", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.def_proto(); }),
    columnof<columntype::integer>("up", "UP", columnwidth::i32,
                                  [](std::uint16_t, const storeduser& u) { return u.up(); }),
    columnof<columntype::integer>("down", "DOWN", columnwidth::i32,
                                  [](std::uint16_t, const storeduser& u) { return u.down(); }),
    columnof<columntype::text>("msg", "MSG", userbuf::msg.size,
                               [](std::uint16_t, const storeduser& u) { return u.msg(); }),
    columnof<columntype::text>("files", "FILES", userbuf::files.size,
                               [](std::uint16_t, const storeduser& u) { return u.files(); }),
    columnof<columntype::integer>("compress", "COMPRESS", columnwidth::u8,
                                  [](std::uint16_t, const storeduser& u) { return u.compress(); }),
};

inline constexpr std::size_t allcolumncount = std::tuple_size_v<std::remove_cvref_t<decltype(columntable)>>;

// What each column is, in the table's order.
inline constexpr auto allcolumns =
    std::apply([](const auto&... c) { return std::array<column, allcolumncount>{c.info()...}; }, columntable);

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

// The columns of the JSON Lines and SQL exports, the sheet and the page, and the CSV's.
inline constexpr auto columns = selectedcolumns<inschema>;
inline constexpr std::size_t columncount = columns.size();
inline constexpr auto csvcolumnlist = selectedcolumns<incsv>;
inline constexpr std::size_t csvcolumns = csvcolumnlist.size();

// Hands the value of each column that Test takes, in the table's order, to out, with the
// column's place among those taken: out.value<Type, Place>(value), where value is, by Type,
// an integer, a storedtext, the key set, a paddedword, a bool, a packed date-time, or 0 for a
// blank. Unrolled at compile time: each format's row is as if written out by hand. The stored
// user is copied, so that the record's place stays in a register while the row is written (a
// write of a char could change it, for all the compiler knows).
template <bool (*Test)(const column&), typename Out>
[[gnu::always_inline]] inline void eachvalue(std::uint16_t number, const storeduser& stored, Out& out) {
    const storeduser user = stored;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        constexpr std::array<bool, sizeof...(I)> taken{Test(allcolumns[I])...};
        constexpr auto place = [](std::size_t i) {
            std::size_t n = 0;
            for (std::size_t j = 0; j < i; ++j) n += Test(allcolumns[j]) ? 1u : 0u;
            return n;
        };
        (
            [&] {
                if constexpr (taken[I]) {
                    constexpr auto& c = std::get<I>(columntable);
                    out.template value<std::remove_cvref_t<decltype(c)>::type, place(I)>(c.get(number, user));
                }
            }(),
            ...);
    }
    (std::make_index_sequence<allcolumncount>{});
}

}  // namespace vorn
