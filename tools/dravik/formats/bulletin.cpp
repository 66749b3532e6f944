#include "dravik/formats/bulletin.h"

#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "dravik/formats/boardfigures.h"
#include "vornmisc/vornmisc.h"

namespace vorn {

namespace {

// The colours of --ansi, as ANSI's select-graphic-rendition sequences: the only control
// sequences a bulletin holds.
struct colours {
    std::string_view title, heading, columns, rank, plain;
};
constexpr colours ansicolours = {"\x1b[1;33m", "\x1b[1;36m", "\x1b[1;37m", "\x1b[32m", "\x1b[0m"};
constexpr colours nocolours = {"", "", "", "", ""};

// The widths of a ranked list's columns.
constexpr std::size_t namewidth = 28, callswidth = 5, citywidth = 20;

struct caller {
    std::uint16_t times = 0;
    std::string name, city;   // as stored
    std::optional<long> day;  // of the last logon, days since 1970
};

// value right in width columns.
std::string right(const std::string& value, std::size_t width) {
    return std::string(width > value.size() ? width - value.size() : 0, ' ') + value;
}

}  // namespace

// What the bulletin lists, as the users go by: bounded by the calendar, not by the users.
struct bulletinrun::listed {
    long users = 0;
    logondays days;
    ranking<caller> top{bulletin::ranked};     // the most calls first
    ranking<caller> newest{bulletin::ranked};  // the last users with a name, the last first
};

namespace {

// A text of the board in the bulletin's form, cut to width columns and filled out to them: the
// board's own bytes, or UTF-8, and "?" for a byte that would be a control character.
std::string field(std::string_view stored, std::size_t width, bool utf8) {
    std::string text;
    const std::string_view cut = stored.substr(0, width);
    for (char c : cut) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            text += '?';
        } else if (b >= 0x80 && utf8) {
            text += cp437::upperhalf[b - 0x80];
        } else {
            text += c;
        }
    }
    return text + std::string(width - cut.size(), ' ');
}

// The stored text up to its NUL.
template <typename Text>
std::string storedof(const Text& text) {
    return std::string(text.view());
}

}  // namespace

bulletinrun::bulletinrun(textfile& file, const exportstyle& style)
    : file_(&file), style_(style), board_(std::make_unique<listed>()) {
    file.uselineend("\r\n");
}

bulletinrun::~bulletinrun() = default;

void bulletinrun::row(std::uint16_t number, const storeduser& user) {
    listed& board = *board_;
    ++board.users;
    const std::optional<long> day = stampday(user.ludate());
    if (day) board.days.add(*day);
    const std::uint16_t times = user.times();
    const auto made = [&] { return caller{times, storedof(user.name()), storedof(user.city()), day}; };
    board.top.add(times, number, made);
    if (!user.name().empty()) board.newest.add(number, number, made);
}

void bulletinrun::finish() {
    textfile& file = *file_;
    const listed& board = *board_;
    const colours& in = style_.ansi ? ansicolours : nocolours;
    const bool utf8 = style_.texts == textform::utf8;

    const std::string title = "THE BOARD'S CALLERS";
    const std::string indent((bulletin::width - title.size()) / 2, ' ');
    file.writeln();
    file.writeln(indent, in.title, title, in.plain);
    file.writeln(indent, in.title, std::string(title.size(), '='), in.plain);
    file.writeln();
    file.writeln("  Users: ", numberword(board.users),
                 board.days.any() ? "    Active in the 30 days to " + dateword(board.days.newest()) + ": " +
                                        numberword(board.days.activein(30))
                                  : "");
    const auto list = [&](std::string_view heading, const ranking<caller>& ranked) {
        const auto& callers = ranked.places();
        file.writeln();
        file.writeln("  ", in.heading, heading, in.plain);
        file.writeln("  ", in.columns, "## ", field("Name", namewidth, false), "  ", right("Calls", callswidth), "  ",
                     field("City", citywidth, false), "  Last logon", in.plain);
        if (callers.empty()) file.writeln("     none");
        for (std::size_t i = 0; i < callers.size(); ++i) {
            const caller& c = callers[i].entry;
            file.writeln("  ", in.rank, right(numberword(static_cast<long>(i + 1)), 2), in.plain, " ",
                         field(c.name, namewidth, utf8), "  ", right(numberword(c.times), callswidth), "  ",
                         field(c.city, citywidth, utf8), "  ", c.day ? dateword(*c.day) : std::string("-"));
        }
    };
    list("Top callers", board.top);
    list("Newest users", board.newest);
    file.writeln();
}

}  // namespace vorn
