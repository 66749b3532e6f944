#include "dravik/csvline.h"

#include <cstring>

#include "base/decimal.h"
#include "base/shortbytes.h"

namespace vorn {

namespace {

// Writes the columns straight into the line, each but the last with the comma that parts it
// from the next. The line's room is proved at compile time (csvlinemax) for the widest value of
// every column, so no append is checked on its own; the length is, once, at the end.
class csvrow {
public:
    csvrow(char* line, csvform form)
        : start_(line),
          at_(line),
          asciiasitis_(form.texts == textform::stored || form.texts == textform::utf8),
          stored_(form.texts == textform::stored),
          table_(&formof(form.texts)),
          isodates_(form.isodates) {}

    // A text quoted, its quotes doubled. A text its form leaves as it is (no quote, and, but
    // as stored, plain ASCII) goes in one copy of its whole array; else a byte at a time, each as
    // its form has it. The whole array is looked at, past the text too, in a few steps with no
    // branch: what is found there only sends the text the slower way.
    template <std::size_t Capacity>
    void quoted(const shortstring<Capacity>& text) {
        *at_++ = '"';
        const char* bytes = text.storage().data();
        if (asciiasitis_ && noneof<Capacity>(bytes, '"', !stored_)) {
            std::memcpy(at_, bytes, Capacity);  // of a known size: quicker than any size
            at_ += text.size();
        } else {
            for (char c : text.view()) {
                const formbyte& b = (*table_)[static_cast<unsigned char>(c)];
                // All four bytes of the entry in one copy; only length count. The last byte's
                // copy runs one byte past its three, onto the closing quote.
                std::memcpy(at_, &b, sizeof b);
                at_ += b.length;
                if (c == '"') *at_++ = '"';
            }
        }
        put("\",");
    }
    // The keys: letters and blanks, which need no look.
    void keys(const shortstring<keyletters.size()>& keys) {
        *at_++ = '"';
        std::memcpy(at_, keys.storage().data(), keyletters.size());
        at_ += keys.size();
        put("\",");
    }
    void emptyquoted() { put("\"\","); }
    void word(std::string_view text) {
        at_ = putshort(at_, text);
        *at_++ = ',';
    }
    void flag(bool set) {
        *at_++ = set ? 'Y' : 'N';
        *at_++ = ',';
    }
    template <typename Integer>
    void number(Integer value) {
        lastnumber(value);
        *at_++ = ',';
    }
    template <typename Integer>
    void lastnumber(Integer value) {
        at_ = putdecimal(at_, value);
    }
    void date(std::int32_t stamp) {
        if (isodates_) {
            stored(isodate(stamp));
        } else {
            stored(vorn::date(stamp));
        }
    }
    std::size_t length() const { return static_cast<std::size_t>(at_ - start_); }

private:
    // A short string's whole array in one copy of a known size; only its text counts.
    template <std::size_t Capacity>
    void stored(const shortstring<Capacity>& text) {
        std::memcpy(at_, text.storage().data(), Capacity);
        at_ += text.size();
        *at_++ = ',';
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }

    char* start_;
    char* at_;
    bool asciiasitis_;  // ASCII is written as stored: the texts are stored or in UTF-8
    bool stored_;
    const formtable* table_;
    bool isodates_;
};

}  // namespace

[[gnu::flatten]] std::size_t writecsvline(const usertype& user, csvform form, std::span<char, csvlinemax> line) {
    csvrow row(line.data(), form);
    row.quoted(user.name);
    row.quoted(user.city);
    row.quoted(user.alias);
    row.quoted(user.phone);
    row.emptyquoted();  // PASSWORD is never exported
    row.number(user.times);
    row.word(help(user.help));
    row.word(video(user.video));
    row.flag(user.hotkeys);
    row.flag(user.notavail);
    row.flag(user.fsr);
    row.flag(user.nerd);
    row.flag(user.noulist);
    row.flag(user.badlogon);
    row.flag(user.ibmchars);
    row.flag(user.bored);
    row.flag(user.more);
    row.flag(user.configured);
    row.flag(user.cls);
    row.word(access(user.priv));
    row.number(user.delflag);
    row.number(user.width);
    row.number(user.len);
    row.number(user.credit);
    row.number(user.debit);
    row.word(access(user.xp_priv));
    row.date(user.xp_date);
    row.number(user.xp_mins);
    row.number(user.xp_flag);
    row.date(user.ludate);
    row.keys(user.keys);
    row.number(user.lang);
    row.number(user.def_proto);
    row.number(user.up);
    row.number(user.down);
    row.quoted(user.msg);
    row.quoted(user.files);
    row.lastnumber(user.compress);
    const std::size_t length = row.length();
    mustfit(length <= csvlinemax);  // the compile-time bound, checked once in every build
    return length;
}

}  // namespace vorn
