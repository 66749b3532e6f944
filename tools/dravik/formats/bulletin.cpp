#include "dravik/formats/bulletin.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "dravik/formats/boardfigures.h"
#include "vornmisc/vornmisc.h"

namespace vorn {

namespace {

// The colours of --ansi, as ANSI's select-graphic-rendition sequences, and the clearing of the
// screen before them: the only control sequences a bulletin holds.
struct colours {
    std::string_view clear, title, heading, columns, rank, plain;
};
constexpr colours ansicolours = {"\x1b[2J\x1b[H", "\x1b[1;33m", "\x1b[1;36m", "\x1b[1;37m", "\x1b[32m", "\x1b[0m"};
constexpr colours nocolours = {"", "", "", "", "", ""};

constexpr std::string_view defaulttitle = "THE BOARD'S CALLERS";

// The widest a name and a city are shown, and the date's width.
constexpr std::size_t namewidest = 28, citywidth = 20, logonwidth = 10;
// What marks a name, a city or a title cut to fit.
constexpr char cutmark = '~';

// What a list is: its heading, the title of its figure's column, and the figure of a user.
struct listkind {
    std::string_view heading;
    std::string_view figuretitle;
    std::int64_t (*figure)(std::uint16_t number, const storeduser& user);
};

std::int64_t callsof(std::uint16_t, const storeduser& user) { return user.times(); }
std::int64_t uploadsof(std::uint16_t, const storeduser& user) { return user.up(); }
std::int64_t downloadsof(std::uint16_t, const storeduser& user) { return user.down(); }
std::int64_t numberof(std::uint16_t number, const storeduser&) { return number; }

listkind kindof(bulletinlist list) {
    switch (list) {
        case bulletinlist::uploaders: return {"Top uploaders", "Up KB", uploadsof};
        case bulletinlist::downloaders: return {"Top downloaders", "Down KB", downloadsof};
        case bulletinlist::newest: return {"Newest users", "Number", numberof};
        case bulletinlist::callers: break;
    }
    return {"Top callers", "Calls", callsof};
}

struct caller {
    std::string name, city;   // as stored, without trailing blanks
    std::optional<long> day;  // of the last logon, days since 1970
};

// The stored text up to its NUL, without the blanks that end it.
template <typename Text>
std::string storedof(const Text& text) {
    const std::string_view stored = text.view();
    return std::string(stored.substr(0, stored.find_last_not_of(' ') + 1));
}

// value right in width columns.
std::string right(const std::string& value, std::size_t width) {
    return std::string(width > value.size() ? width - value.size() : 0, ' ') + value;
}

// A text of the board in the bulletin's form, cut to width columns with its last one marking the
// cut, and filled out to them: the board's own bytes, or UTF-8, and "?" for a byte that would be
// a control character.
std::string field(std::string_view stored, std::size_t width, bool utf8) {
    const bool cut = stored.size() > width;
    std::string text;
    for (char c : stored.substr(0, cut ? width - 1 : width)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            text += '?';
        } else if (b >= 0x80 && utf8) {
            text += cp437::upperhalf[b - 0x80];
        } else {
            text += c;
        }
    }
    if (cut) return text + cutmark;
    return text + std::string(width - stored.size(), ' ');
}

}  // namespace

// What the bulletin shows, as the users go by: bounded by the calendar and the list's places,
// not by the users.
struct bulletinrun::listed {
    explicit listed(std::size_t places) : ranked(places) {}
    long users = 0;
    logondays days;
    ranking<caller> ranked;
};

std::optional<bulletinlist> bulletin::findlist(std::string_view name) {
    for (const listname& l : lists)
        if (l.name == name) return l.list;
    return std::nullopt;
}

bulletinrun::bulletinrun(textfile& file, const exportstyle& style)
    : file_(&file),
      style_(style),
      board_(
          std::make_unique<listed>(std::max(style.bulletin.lines, bulletin::framelines + 1) - bulletin::framelines)) {
    file.uselineend("\r\n");
}

bulletinrun::~bulletinrun() = default;

void bulletinrun::row(std::uint16_t number, const storeduser& user) {
    if (user.delflag() != 0) return;
    listed& board = *board_;
    ++board.users;
    const std::optional<long> day = stampday(user.ludate());
    if (day) board.days.add(*day);
    if (!shownincallerslists(user)) return;
    board.ranked.add(kindof(style_.bulletin.list).figure(number, user), number, [&] {
        return caller{storedof(user.name()), storedof(user.city()), day};
    });
}

void bulletinrun::finish() {
    textfile& file = *file_;
    const listed& board = *board_;
    const colours& in = style_.ansi ? ansicolours : nocolours;
    const bool utf8 = style_.texts == textform::utf8;
    const listkind kind = kindof(style_.bulletin.list);
    const auto& places = board.ranked.places();

    // The title, centred, in the room the line leaves beside its two blanks.
    const std::string_view titletext = style_.bulletin.title.empty() ? defaulttitle : style_.bulletin.title;
    const std::size_t titlewidth = std::min(titletext.size(), bulletin::width - 4);
    const std::string title = field(titletext, titlewidth, utf8);
    const std::string indent((bulletin::width - titlewidth) / 2, ' ');
    file.writebytes(in.clear);
    file.writeln();
    file.writeln(indent, in.title, title, in.plain);
    file.writeln(indent, in.title, std::string(titlewidth, '='), in.plain);
    file.writeln();
    const std::string holders = style_.key ? "Users with key " + std::string(1, style_.key) : "Users";
    file.writeln("  ", holders, ": ", numberword(board.users),
                 board.days.any() ? "    Active in the 30 days to " + dateword(board.days.newest()) + ": " +
                                        numberword(board.days.activein(30))
                                  : "");

    // The columns as wide as what they show, the name taking what the line leaves, up to its widest.
    std::size_t figurewidth = kind.figuretitle.size();
    for (const auto& p : places) figurewidth = std::max(figurewidth, numberword(p.figure).size());
    const std::size_t rankwidth = std::max<std::size_t>(2, numberword(static_cast<long>(places.size())).size());
    const std::size_t namewidth =
        std::min(namewidest, bulletin::width - (2 + rankwidth + 1 + 2 + figurewidth + 2 + citywidth + 2 + logonwidth));
    file.writeln();
    file.writeln("  ", in.heading, kind.heading, in.plain);
    file.writeln("  ", in.columns, right("##", rankwidth), " ", field("Name", namewidth, false), "  ",
                 right(std::string(kind.figuretitle), figurewidth), "  ", field("City", citywidth, false),
                 "  Last logon", in.plain);
    if (places.empty()) file.writeln("  ", std::string(rankwidth + 1, ' '), "none");
    for (std::size_t i = 0; i < places.size(); ++i) {
        const caller& c = places[i].entry;
        file.writeln("  ", in.rank, right(numberword(static_cast<long>(i + 1)), rankwidth), in.plain, " ",
                     field(c.name, namewidth, utf8), "  ", right(numberword(places[i].figure), figurewidth), "  ",
                     field(c.city, citywidth, utf8), "  ", c.day ? dateword(*c.day) : std::string("-"));
    }
    file.writeln();
}

}  // namespace vorn
