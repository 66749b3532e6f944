#include "dravik/formats/csv.h"

#include <array>
#include <cstring>
#include <utility>

#include "dravik/formats/rowcursor.h"

namespace vorn {

namespace {

// What stands between two columns' values: the closing quote of the one (a text or the keys),
// the comma, and the opening quote of the next; before the first column, its opening quote.
constexpr bool csvquoted(columntype type) { return type == columntype::text || type == columntype::keys; }

// The glue after column place (the opening of the line for place csvcolumns, taken as -1).
constexpr columnglue glueafter(std::size_t place) {
    columnglue glue;
    const bool first = place == csvcolumns;
    if (!first && csvquoted(csvcolumnlist[place].type)) glue.add('"');
    const std::size_t next = first ? 0 : place + 1;
    if (next == csvcolumns) return glue;
    if (!first) glue.add(',');
    if (csvquoted(csvcolumnlist[next].type)) glue.add('"');
    return glue;
}

// Writes the columns straight into the line, each value followed by the glue to the next, in
// room proved for the widest user (csvlinemax). Made for texts as stored or in another form,
// and for either form of dates: the row's every test of its form is made once, here.
template <bool Stored, bool IsoDates>
class csvrow {
public:
    csvrow(char* line, csvform form)
        : at_(line),
          asciiasitis_(Stored || form.texts == textform::utf8),
          table_(Stored ? nullptr : &formof(form.texts)) {  // as stored, no byte is looked up
        glue<csvcolumns>();
    }

    // A text, its quotes doubled. A text its form leaves as it is (no quote, and, but as stored,
    // plain ASCII) goes in one copy of its whole array; else a byte at a time, each as its form
    // has it. One pass over the field finds its end and what it holds.
    template <typename Text>
    void quoted(const Text& text) {
        const textscan scan = Stored ? text.scan([](const auto& c) { return c.equal('"'); })
                                     : text.scan([](const auto& c) { return c.equal('"') | c.high(); });
        if (asciiasitis_ && !scan.marked) return at_.first(text.storage(), scan.length);
        const std::string_view bytes(text.storage().data(), scan.length);
        if constexpr (Stored) {
            for (char c : bytes) {
                at_.put(c);
                if (c == '"') at_.put('"');
            }
        } else {
            for (char c : bytes) {
                // The last byte's entry runs one byte past its three, onto the closing quote.
                at_.entry((*table_)[static_cast<unsigned char>(c)]);
                if (c == '"') at_.put('"');
            }
        }
    }
    // The keys: key k's letter or a blank at position k, eight keys a byte of the key set;
    // letters and blanks need no look.
    void keys(std::span<const std::uint8_t, 4> keyset) {
        for (std::size_t i = 0; i < keyset.size(); ++i) at_.first(keypatterns[i][keyset[i]], 8);
    }
    // A word in one copy of its whole array: there is room, as every column after a word is
    // wider than its array in the widest line.
    void word(const paddedword& w) { at_.first(w.bytes, w.length); }
    void date(std::int32_t stamp) {
        if constexpr (IsoDates) {
            at_.fixedor<isodatewidth>([stamp](char* at) { return putisodate(at, stamp); });
        } else {
            at_.fixed<datewidth>([stamp](char* at) { putdate(at, stamp); });
        }
    }
    // The value of the CSV's column Place, and the glue after it.
    template <columntype Type, std::size_t Place, typename Value>
    void value(const Value& v) {
        if constexpr (Type == columntype::text) {
            quoted(v);
        } else if constexpr (Type == columntype::blank) {
            at_.put("\"\"");  // PASSWORD is never exported
        } else if constexpr (Type == columntype::integer) {
            at_.decimal(v);
        } else if constexpr (Type == columntype::word) {
            word(v);
        } else if constexpr (Type == columntype::boolean) {
            if constexpr (glueafter(Place).length == 1 && glueafter(Place).bytes[0] == ',') {
                // A flag and the comma after it, in one copy: the eleven flags stand together.
                return at_.fixed<2>([&](char* at) { std::memcpy(at, yesnocomma[v ? 1 : 0].data(), 2); });
            }
            at_.put(yesno[v ? 1 : 0]);
        } else if constexpr (Type == columntype::timestamp) {
            date(v);
        } else {
            static_assert(Type == columntype::keys);
            keys(v);
        }
        glue<Place>();
    }

    std::size_t finish() const { return at_.finish(csvlinemax); }

private:
    static constexpr std::array<char, 2> yesno = {'N', 'Y'};
    static constexpr std::array<std::array<char, 2>, 2> yesnocomma = {{{'N', ','}, {'Y', ','}}};

    // The glue after column Place, its bytes known at compile time.
    template <std::size_t Place>
    void glue() {
        static constexpr columnglue bytes = glueafter(Place);
        [this]<std::size_t... I>(std::index_sequence<I...>) { at_.putbytes<bytes.bytes[I]...>(); }
        (std::make_index_sequence<bytes.length>{});
    }

    rowcursor at_;
    bool asciiasitis_;  // ASCII is written as stored: the texts are stored or in UTF-8
    const formtable* table_;
};

// The line of a user, the row's forms fixed.
template <bool Stored, bool IsoDates>
[[gnu::flatten]] std::size_t writeline(const storeduser& user, csvform form, std::span<char, csvlineroom> line) {
    csvrow<Stored, IsoDates> row(line.data(), form);
    eachvalue<incsv>(0, user, row);
    return row.finish();
}

}  // namespace

std::size_t writecsvline(const storeduser& user, csvform form, std::span<char, csvlineroom> line) {
    if (form.texts == textform::stored) {
        return form.isodates ? writeline<true, true>(user, form, line) : writeline<true, false>(user, form, line);
    }
    return form.isodates ? writeline<false, true>(user, form, line) : writeline<false, false>(user, form, line);
}

}  // namespace vorn
