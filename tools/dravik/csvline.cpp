#include "csvline.h"

#include "decimal.h"
#include "vornaccess.h"
#include "vornmisc.h"

namespace vorn {

namespace {

class csvrow {
public:
    explicit csvrow(std::string& line) : line_(line) { line_.clear(); }

    void quoted(std::string_view text) {
        separate();
        line_ += '"';
        for (char c : text) {
            if (c == '"') line_ += '"';
            line_ += c;
        }
        line_ += '"';
    }
    void word(std::string_view text) {
        separate();
        line_ += text;
    }
    void number(std::int64_t value) { word(decimal(value)); }

private:
    void separate() {
        if (!first_) line_ += ',';
        first_ = false;
    }

    std::string& line_;
    bool first_ = true;
};

}  // namespace

void buildcsvline(const usertype& user, std::string& line) {
    csvrow row(line);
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
}

}  // namespace vorn
