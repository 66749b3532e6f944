#include "dravik/formats/sql.h"

#include <array>
#include <cstring>
#include <utility>

#include "dravik/formats/rowcursor.h"

namespace vorn {

namespace {

// Writes the values straight into the line, parted by commas: numbers bare, texts as string
// literals, booleans as '1' and '0' (which SQLite keeps as 1 and 0 and PostgreSQL takes as true
// and false, whatever their versions), and nothing as NULL, in room proved for the widest user
// (sqllinemax).
static_assert(sizeof(formbyte) == 4 && sqlwidth::text(1) >= 2 + sizeof(formbyte));

// The values whose quotes are always there: texts and the keys. A flag, a word and a stamp write
// their own comma before them (a flag copied with it, a word or a stamp that may be NULL).
constexpr bool sqlquoted(columntype type) { return type == columntype::text || type == columntype::keys; }
constexpr bool ownscomma(columntype type) {
    return type == columntype::boolean || type == columntype::word || type == columntype::timestamp;
}

// What stands after column place's value (before the first for place columncount): its closing
// quote, and the comma and opening quote of the next value, unless it writes its own.
constexpr columnglue sqlglueafter(std::size_t place) {
    columnglue glue;
    const bool first = place == columncount;
    if (!first && sqlquoted(columns[place].type)) glue.add('\'');
    const std::size_t next = first ? 0 : place + 1;
    if (next == columncount || ownscomma(columns[next].type)) return glue;
    if (!first) glue.add(',');
    if (sqlquoted(columns[next].type)) glue.add('\'');
    return glue;
}

class sqlrow {
public:
    sqlrow(char* at, textform form) : at_(at), table_(&formof(form)), keepscontrols_(form == textform::utf8) {}

    // The value of column Place and what follows it: numbers bare, texts as string literals, the
    // keys held as their letters, booleans as '1' and '0' (no branch: flags are set at random),
    // nothing as NULL.
    template <columntype Type, std::size_t Place, typename Value>
    void value(const Value& v) {
        static_assert(!ownscomma(Type) || Place > 0);
        if constexpr (Type == columntype::integer) {
            at_.decimal(v);
        } else if constexpr (Type == columntype::text) {
            text(v);
        } else if constexpr (Type == columntype::keys) {
            at_.heldkeys(v);
        } else if constexpr (Type == columntype::boolean) {
            // The comma and the quoted flag in one copy of four bytes.
            static constexpr std::array<std::array<char, 4>, 2> flags = {
                {{',', '\'', '0', '\''}, {',', '\'', '1', '\''}}};
            at_.fixed<4>([&](char* at) { std::memcpy(at, flags[v ? 1 : 0].data(), 4); });
        } else if constexpr (Type == columntype::word) {
            if (v.empty()) {
                at_.put(",NULL");
            } else {
                at_.putbytes<',', '\''>();
                at_.first(v.bytes, v.length);
                at_.put('\'');
            }
        } else {
            static_assert(Type == columntype::timestamp);
            at_.put(',');
            at_.quotedornone<isostampwidth>('\'', "NULL", [v](char* at) { return putisostamp(at, v); });
        }
        glue<Place>();
    }
    // What comes before the first value.
    void open() { glue<columncount>(); }
    void put(std::string_view text) { at_.put(text); }
    std::size_t finish() const { return at_.finish(sqllinemax); }

private:
    // A byte at a time in its form, the quotes doubled; a CR before an LF ends the literal and a
    // new one begins with the LF, joined by ||, since the sqlite3 program takes CR LF in its
    // input for a line end and drops the CR.
    void bytewise(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            at_.entry((*table_)[static_cast<unsigned char>(c)]);  // a byte has room for four
            if ((c == '\'') | (c == '\r')) {
                if (c == '\'') {
                    at_.put('\'');
                } else if (keepscontrols_ && i + 1 < text.size() && text[i + 1] == '\n') {
                    at_.put("' || '");
                }
            }
        }
    }

    // The glue after column Place, its bytes known at compile time.
    template <std::size_t Place>
    void glue() {
        static constexpr columnglue bytes = sqlglueafter(Place);
        [this]<std::size_t... I>(std::index_sequence<I...>) { at_.putbytes<bytes.bytes[I]...>(); }
        (std::make_index_sequence<bytes.length>{});
    }

    // A text in a literal, the quotes doubled. A text that needs nothing done (plain ASCII, no
    // quote, no CR) goes in one copy of its whole array; else a byte at a time in its form.
    template <typename Text>
    void text(const Text& text) {
        const textscan scan = text.scan([](const auto& c) { return c.high() | c.equal('\'') | c.equal('\r'); });
        if (keepscontrols_ && !scan.marked) {
            at_.first(text.storage(), scan.length);
        } else {
            bytewise(std::string_view(text.storage().data(), scan.length));
        }
    }

    rowcursor at_;
    const formtable* table_;
    bool keepscontrols_;  // the texts' control characters written as they are (not a terminal's glyphs)
};

}  // namespace

[[gnu::flatten]] std::size_t writesqlline(std::uint16_t number, const storeduser& user, std::string_view table,
                                          textform form, std::span<char, sqllineroom> line) {
    sqlrow row(line.data(), form);
    row.put("INSERT INTO \"");
    row.put(table.substr(0, tablenamemax));
    row.put("\" VALUES (");
    row.open();
    eachvalue<inschema>(number, user, row);
    row.put(");");
    return row.finish();
}

}  // namespace vorn
