// The SQL export: one transaction that SQLite and PostgreSQL both take. It drops a table of its
// name if there is one, creates it with a type for every column (columns.h), and inserts one row
// a user; texts are string literals with their quotes doubled, UTF-8, a CR LF in them written as
// two literals joined by || so that no reader of lines takes it for a line end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/decimal.h"
#include "base/textform.h"
#include "dravik/formats/columns.h"
#include "vornuser/storeduser.h"

namespace vorn {

// The table of the export unless --table names another.
inline constexpr std::string_view defaulttable = "users";
// The longest table name: PostgreSQL's longest identifier.
inline constexpr std::size_t tablenamemax = 63;

// Whether name can name the table: a letter or "_", then letters, digits and "_", tablenamemax
// at most.
constexpr bool plainidentifier(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || name.size() > tablenamemax || !letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

namespace sqlwidth {
// A text of n stored bytes, in quotes: each byte as at most three (a quote doubled, or UTF-8),
// or a CR and an LF as eight (the literal parted by "' || '" between them).
constexpr std::size_t text(std::size_t n) { return 2 + std::max({formwidth(n), 2 * n, 4 * n}); }

constexpr std::size_t value(const column& c) {
    switch (c.type) {
        case columntype::integer: return c.widest;
        case columntype::text: return text(c.widest);
        case columntype::keys: return 2 + c.widest;                            // the letters of the keys held
        case columntype::word: return std::max<std::size_t>(4, 2 + c.widest);  // NULL, or the word quoted
        case columntype::boolean: return 3;                                    // '1'
        case columntype::timestamp: return std::max<std::size_t>(4, 2 + isostampwidth);
        case columntype::blank: return 0;  // in no schema
    }
    return 0;
}

// INSERT INTO "table" VALUES (values);
constexpr std::size_t line() {
    std::size_t width = std::string_view("INSERT INTO \"\" VALUES ();").size() + tablenamemax + (columncount - 1);
    for (const column& c : columns) width += value(c);
    return width;
}
}  // namespace sqlwidth

// The longest INSERT a user can give, without its line end.
inline constexpr std::size_t sqllinemax = sqlwidth::line();
// The room a line is written in, which copies of a known size may run past it into.
inline constexpr std::size_t sqllineroom = sqllinemax + decimalslack;

// A constraint the table takes in every loader that reads the file as it is meant, and no other.
// A loader that takes a backslash in a string for an escape (PostgreSQL with
// standard_conforming_strings off) finds psql's \q outside the string and quits, or, any other
// client, a syntax error; one whose client encoding is not UTF-8 finds the two bytes of the é
// two characters, and refuses every row. Either way nothing is loaded, and no text of a user
// is ever read as SQL.
inline constexpr std::string_view sqlguard = "  CHECK (length('\\'' \\q ') = 6 AND length('\xC3\xA9') = 1)";

// The lines before the rows: BEGIN, DROP TABLE IF EXISTS and CREATE TABLE. Calls line(text)
// for each, without its line end.
template <typename Line>
void sqlpreamble(std::string_view table, Line&& line) {
    line("BEGIN;");
    line("DROP TABLE IF EXISTS \"", table, "\";");
    line("CREATE TABLE \"", table, "\" (");
    for (std::size_t i = 0; i < columncount; ++i) {
        const column& c = columns[i];
        const std::string_view type = c.type == columntype::integer     ? " INTEGER"
                                      : c.type == columntype::boolean   ? " BOOLEAN"
                                      : c.type == columntype::timestamp ? " TIMESTAMP"
                                                                        : " TEXT";
        line("  ", c.name, type, i == 0 ? " PRIMARY KEY," : ",");
    }
    line(sqlguard);
    line(");");
}

// The line after the rows.
inline constexpr std::string_view sqlend = "COMMIT;";

// Writes user number's INSERT into table, without a line end, at the start of line; returns its
// length. Texts are in the given form: UTF-8, or made safe for a terminal (never as stored: a
// literal of the board's bytes is no text a loader reads as UTF-8). table is a plain name of at
// most tablenamemax characters.
std::size_t writesqlline(std::uint16_t number, const storeduser& user, std::string_view table, textform form,
                         std::span<char, sqllineroom> line);

}  // namespace vorn
