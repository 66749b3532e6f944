#include "dravik/csvline.h"

#include <cstring>

namespace vorn {

namespace {

// Appends columns through a writer that cannot pass the end of the line, each but the last
// with the comma that parts it from the next. Texts go in whole runs; only a text that holds a
// double quote is copied a character at a time. The line's room is proved at compile time
// (csvlinemax), so an append that does not fit stops the program rather than cut the line.
class csvrow {
public:
    csvrow(std::span<char> line, csvform form) : out_(line), form_(form.texts), isodates_(form.isodates) {}

    template <std::size_t Capacity>
    void quoted(const shortstring<Capacity>& text) {
        mustfit(out_.put('"'));
        if (form_ == textform::stored && std::memchr(text.view().data(), '"', text.size()) == nullptr) {
            mustfit(out_.putprefix(text.storage(), text.size()));
        } else {
            quotedbychar(text.view());
        }
        mustfit(out_.put(std::string_view("\",")));
    }
    void emptyquoted() { mustfit(out_.put(std::string_view("\"\","))); }
    void word(std::string_view text) {
        mustfit(out_.put(text));
        mustfit(out_.put(','));
    }
    template <typename Integer>
    void number(Integer value) {
        mustfit(out_.putdecimal(value));
        mustfit(out_.put(','));
    }
    template <typename Integer>
    void lastnumber(Integer value) {
        mustfit(out_.putdecimal(value));
    }
    void date(std::int32_t stamp) {
        if (isodates_) {
            word(isodate(stamp));
        } else {
            word(vorn::date(stamp));
        }
    }
    std::size_t length() const { return out_.size(); }

private:
    // The rare text that holds a double quote, or any text in another form than as stored.
    void quotedbychar(std::string_view text) {
        for (char c : text) {
            mustfit(putinform(out_, {&c, 1}, form_));
            if (c == '"') mustfit(out_.put('"'));
        }
    }

    spanwriter out_;
    textform form_;
    bool isodates_;
};

}  // namespace

std::size_t writecsvline(const usertype& user, csvform form, std::span<char, csvlinemax> line) {
    csvrow row(line, form);
    row.quoted(user.name);
    row.quoted(user.city);
    row.quoted(user.alias);
    row.quoted(user.phone);
    row.emptyquoted();  // PASSWORD is never exported
    row.number(user.times);
    row.word(help(user.help));
    row.word(video(user.video));
    row.word(yesno(user.hotkeys));
    row.word(yesno(user.notavail));
    row.word(yesno(user.fsr));
    row.word(yesno(user.nerd));
    row.word(yesno(user.noulist));
    row.word(yesno(user.badlogon));
    row.word(yesno(user.ibmchars));
    row.word(yesno(user.bored));
    row.word(yesno(user.more));
    row.word(yesno(user.configured));
    row.word(yesno(user.cls));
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
    row.quoted(user.keys);
    row.number(user.lang);
    row.number(user.def_proto);
    row.number(user.up);
    row.number(user.down);
    row.quoted(user.msg);
    row.quoted(user.files);
    row.lastnumber(user.compress);
    return row.length();
}

}  // namespace vorn
