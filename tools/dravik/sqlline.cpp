#include "dravik/sqlline.h"

#include <array>
#include <charconv>

#include "base/spanwriter.h"

namespace vorn {

namespace {

// Writes the values, parted by commas: numbers bare, texts as string literals, booleans as
// '1' and '0' (which SQLite keeps as 1 and 0 and PostgreSQL takes as true and false, whatever
// their versions), and nothing as NULL.
class sqlrow {
public:
    sqlrow(spanwriter& out, textform form) : out_(&out), form_(form) {}

    template <typename Integer>
    void integer(Integer value) {
        comma();
        mustfit(out_->putdecimal(value));
    }
    void text(std::string_view text) {
        comma();
        mustfit(out_->put('\''));
        for (std::size_t start = 0; start < text.size();) {
            // A run up to the next quote or CR in one step, then the quote doubled; a CR before
            // an LF ends the literal and a new one begins with the LF, joined by ||, since the
            // sqlite3 program takes CR LF in its input for a line end and drops the CR.
            const std::size_t stop = std::min(text.find_first_of("'\r", start), text.size());
            mustfit(putinform(*out_, text.substr(start, stop - start), form_));
            if (stop == text.size()) break;
            if (text[stop] == '\'') {
                mustfit(out_->put("''"));
            } else if (stop + 1 < text.size() && text[stop + 1] == '\n' && keepscontrols()) {
                mustfit(out_->put("\r' || '"));
            } else {
                mustfit(putinform(*out_, text.substr(stop, 1), form_));
            }
            start = stop + 1;
        }
        mustfit(out_->put('\''));
    }
    void letters(std::string_view letters) { plain(letters); }
    void word(maybeword w) {
        if (w.word.empty()) return null();
        plain(w.word);
    }
    void boolean(bool value) {
        comma();
        mustfit(out_->put(value ? "'1'" : "'0'"));
    }
    void stamp(std::string_view stamp) {
        if (stamp.empty()) return null();
        plain(stamp);
    }

private:
    // Whether the texts' control characters are written as they are (not as a terminal's glyphs).
    bool keepscontrols() const { return form_ == textform::stored || form_ == textform::utf8; }
    // A literal of the export's own characters, which need no escape.
    void plain(std::string_view text) {
        comma();
        mustfit(out_->put('\''));
        mustfit(out_->put(text));
        mustfit(out_->put('\''));
    }
    void null() {
        comma();
        mustfit(out_->put("NULL"));
    }
    void comma() {
        if (first_) {
            first_ = false;
        } else {
            mustfit(out_->put(','));
        }
    }

    spanwriter* out_;
    textform form_;
    bool first_ = true;
};

}  // namespace

std::size_t writesqlline(std::uint16_t number, const usertype& user, std::string_view table, textform form,
                         std::span<char, sqllinemax> line) {
    spanwriter out(line);
    mustfit(out.put("INSERT INTO \""));
    mustfit(out.put(table.substr(0, tablenamemax)));
    mustfit(out.put("\" VALUES ("));
    sqlrow row(out, form);
    eachvalue(number, user, row);
    mustfit(out.put(");"));
    return out.size();
}

}  // namespace vorn
