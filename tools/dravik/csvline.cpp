#include "csvline.h"

#include "decimal.h"
#include "vornaccess.h"
#include "vornmisc.h"

namespace vorn {

namespace {

// Appends columns to the line buffer. The buffer holds the longest possible line, so no
// append needs a bound check.
class csvrow {
public:
    explicit csvrow(csvlinebuffer& buffer) : start_(buffer.data()), end_(start_) {}

    void quoted(std::string_view text) {
        separate();
        *end_++ = '"';
        for (char c : text) {
            *end_++ = c;
            if (c == '"') *end_++ = '"';
        }
        *end_++ = '"';
    }
    void word(std::string_view text) {
        separate();
        for (char c : text) *end_++ = c;
    }
    // A one-letter word, as yesno gives.
    void letter(std::string_view text) {
        separate();
        *end_++ = text.front();
    }
    void number(std::int64_t value) { word(decimal(value)); }
    std::string_view line() const { return {start_, static_cast<std::size_t>(end_ - start_)}; }

private:
    void separate() {
        if (!first_) *end_++ = ',';
        first_ = false;
    }

    char* start_;
    char* end_;
    bool first_ = true;
};

}  // namespace

std::string_view buildcsvline(const usertype& user, csvlinebuffer& buffer) {
    csvrow row(buffer);
    row.quoted(user.name);
    row.quoted(user.city);
    row.quoted(user.alias);
    row.quoted(user.phone);
    row.quoted("");  // PASSWORD is never exported
    row.number(user.times);
    row.word(help(user.help));
    row.word(video(user.video));
    row.letter(yesno(user.hotkeys));
    row.letter(yesno(user.notavail));
    row.letter(yesno(user.fsr));
    row.letter(yesno(user.nerd));
    row.letter(yesno(user.noulist));
    row.letter(yesno(user.badlogon));
    row.letter(yesno(user.ibmchars));
    row.letter(yesno(user.bored));
    row.letter(yesno(user.more));
    row.letter(yesno(user.configured));
    row.letter(yesno(user.cls));
    row.word(access(user.priv));
    row.number(user.delflag);
    row.number(user.width);
    row.number(user.len);
    row.number(user.credit);
    row.number(user.debit);
    row.word(access(user.xp_priv));
    row.word(date(user.xp_date));
    row.number(user.xp_mins);
    row.number(user.xp_flag);
    row.word(date(user.ludate));
    row.quoted(user.keys);
    row.number(user.lang);
    row.number(user.def_proto);
    row.number(user.up);
    row.number(user.down);
    row.quoted(user.msg);
    row.quoted(user.files);
    row.number(user.compress);
    return row.line();
}

}  // namespace vorn
