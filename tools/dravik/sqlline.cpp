#include "dravik/sqlline.h"

#include <array>
#include <cstring>

#include "base/decimal.h"
#include "base/shortbytes.h"
#include "base/spanwriter.h"

namespace vorn {

namespace {

// Writes the values straight into the line, parted by commas: numbers bare, texts as string
// literals, booleans as '1' and '0' (which SQLite keeps as 1 and 0 and PostgreSQL takes as true
// and false, whatever their versions), and nothing as NULL. The line's room is proved at compile
// time (sqllinemax), so no append is checked on its own; the length is, once, at the end.
static_assert(sizeof(formbyte) == 4 && sqlwidth::text(1) >= 2 + sizeof(formbyte));

class sqlrow {
public:
    sqlrow(char* at, textform form)
        : at_(at), table_(&formof(form)), keepscontrols_(form == textform::stored || form == textform::utf8) {}

    template <typename Integer>
    void integer(Integer value) {
        comma();
        at_ = putdecimal(at_, value);
    }
    // A text as a literal, a byte at a time in its form, the quotes doubled; a CR before an LF
    // ends the literal and a new one begins with the LF, joined by ||, since the sqlite3 program
    // takes CR LF in its input for a line end and drops the CR.
    void text(std::string_view text) {
        comma();
        *at_++ = '\'';
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const formbyte& b = (*table_)[static_cast<unsigned char>(c)];
            // All four bytes of the entry in one copy; only length count, and a byte has room
            // for four.
            std::memcpy(at_, &b, sizeof b);
            at_ += b.length;
            if ((c == '\'') | (c == '\r')) {
                if (c == '\'') {
                    *at_++ = '\'';
                } else if (keepscontrols_ && i + 1 < text.size() && text[i + 1] == '\n') {
                    put("' || '");
                }
            }
        }
        *at_++ = '\'';
    }
    void letters(std::string_view letters) { plain(letters); }
    void word(maybeword w) {
        if (w.word.empty()) return null();
        plain(w.word);
    }
    void boolean(bool value) {
        comma();
        put(value ? "'1'" : "'0'");
    }
    // A stamp is all of its array or nothing.
    void stamp(const shortstring<isostampwidth>& stamp) {
        if (stamp.empty()) return null();
        comma();
        *at_++ = '\'';
        std::memcpy(at_, stamp.storage().data(), isostampwidth);
        at_ += isostampwidth;
        *at_++ = '\'';
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    char* at() const { return at_; }

private:
    // A literal of the export's own characters, which need no escape.
    void plain(std::string_view text) {
        comma();
        *at_++ = '\'';
        at_ = putshort(at_, text);
        *at_++ = '\'';
    }
    void null() {
        comma();
        put("NULL");
    }
    void comma() {
        if (first_) {
            first_ = false;
        } else {
            *at_++ = ',';
        }
    }

    char* at_;
    const formtable* table_;
    bool keepscontrols_;  // the texts' control characters written as they are (not a terminal's glyphs)
    bool first_ = true;
};

}  // namespace

[[gnu::flatten]] std::size_t writesqlline(std::uint16_t number, const usertype& user, std::string_view table,
                                          textform form, std::span<char, sqllinemax> line) {
    sqlrow row(line.data(), form);
    row.put("INSERT INTO \"");
    row.put(table.substr(0, tablenamemax));
    row.put("\" VALUES (");
    eachvalue(number, user, row);
    row.put(");");
    const auto length = static_cast<std::size_t>(row.at() - line.data());
    mustfit(length <= sqllinemax);  // the compile-time bound, checked once in every build
    return length;
}

}  // namespace vorn
