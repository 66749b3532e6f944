#include "dravik/csvline.h"

#include "dravik/linecursor.h"

namespace vorn {

namespace {

// Writes the columns straight into the line, each but the last with the comma that parts it
// from the next, in room proved for the widest user (csvlinemax).
class csvrow {
public:
    csvrow(char* line, csvform form)
        : at_(line),
          asciiasitis_(form.texts == textform::stored || form.texts == textform::utf8),
          stored_(form.texts == textform::stored),
          table_(&formof(form.texts)),
          isodates_(form.isodates) {}

    // A text quoted, its quotes doubled. A text its form leaves as it is (no quote, and, but
    // as stored, plain ASCII) goes in one copy of its whole array; else a byte at a time, each as
    // its form has it. The whole array is looked at, past the text too, in a few steps with no
    // branch: what is found there only sends the text the slower way.
    template <typename Text>
    void quoted(const Text& text) {
        at_.put('"');
        if (asciiasitis_ && noneof<Text::capacity>(text.storage().data(), '"', !stored_)) {
            at_.whole(text);
        } else {
            for (char c : text.view()) {
                // The last byte's entry runs one byte past its three, onto the closing quote.
                at_.entry((*table_)[static_cast<unsigned char>(c)]);
                if (c == '"') at_.put('"');
            }
        }
        at_.put('"');
    }
    // The keys: key k's letter or a blank at position k, eight keys a byte of the key set;
    // letters and blanks need no look.
    void keys(std::span<const std::uint8_t, 4> keyset) {
        at_.put('"');
        for (std::size_t i = 0; i < keyset.size(); ++i) at_.first(keypatterns[i][keyset[i]], 8);
        at_.put('"');
    }
    void emptyquoted() { at_.put("\"\""); }
    // A word in one copy of its whole array: there is room, as every column after a word is
    // wider than its array in the widest line.
    void word(const paddedword& w) { at_.first(w.bytes, w.length); }
    void date(std::int32_t stamp) {
        if (isodates_) {
            stored(isodate(stamp));
        } else {
            stored(vorn::date(stamp));
        }
    }
    // The value of the CSV's column Place, and the comma after it but the last.
    template <columntype Type, std::size_t Place, typename Value>
    void value(const Value& v) {
        if constexpr (Type == columntype::text) {
            quoted(v);
        } else if constexpr (Type == columntype::blank) {
            emptyquoted();  // PASSWORD is never exported
        } else if constexpr (Type == columntype::integer) {
            at_.decimal(v);
        } else if constexpr (Type == columntype::word) {
            word(v);
        } else if constexpr (Type == columntype::boolean) {
            at_.put(v ? 'Y' : 'N');
        } else if constexpr (Type == columntype::timestamp) {
            date(v);
        } else {
            static_assert(Type == columntype::keys);
            keys(v);
        }
        if constexpr (Place + 1 < csvcolumns) at_.put(',');
    }

    std::size_t finish() const { return at_.finish(csvlinemax); }

private:
    template <std::size_t Capacity>
    void stored(const shortstring<Capacity>& text) {
        at_.whole(text);
    }

    linecursor at_;
    bool asciiasitis_;  // ASCII is written as stored: the texts are stored or in UTF-8
    bool stored_;
    const formtable* table_;
    bool isodates_;
};

}  // namespace

[[gnu::flatten]] std::size_t writecsvline(const storeduser& user, csvform form, std::span<char, csvlinemax> line) {
    csvrow row(line.data(), form);
    eachvalue<incsv>(0, user, row);
    return row.finish();
}

}  // namespace vorn
