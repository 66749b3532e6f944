#include "dravik/csvline.h"

#include "base/decimal.h"
#include "base/spanwriter.h"

namespace vorn {

namespace {

// Appends columns through a writer that cannot pass the end of the line buffer.
class csvrow {
public:
    explicit csvrow(csvlinebuffer& buffer) : out_(buffer) {}

    void quoted(std::string_view text) {
        separate();
        out_.put('"');
        for (char c : text) {
            out_.put(c);
            if (c == '"') out_.put('"');
        }
        out_.put('"');
    }
    void word(std::string_view text) {
        separate();
        out_.put(text);
    }
    void number(std::int64_t value) { word(decimal(value)); }
    std::string_view line() const { return out_.written(); }

private:
    void separate() {
        if (!first_) out_.put(',');
        first_ = false;
    }

    spanwriter out_;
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
