// A bulletin for the board's callers: one screen the board can show them, in the board's own
// code page (or UTF-8 with --utf8), of CR LF lines narrower than 80 columns: a title, the board's
// figures and one list of users (the top callers, uploaders or downloaders, or the newest users),
// in at most as many lines as the callers' screens hold. With --ansi, the screen cleared first and
// in the colours of ANSI's escape sequences. A caller's text never acts on another caller's
// terminal: a byte 0-31 or 127 of a name or a city is written as "?", and the only control
// sequences are the bulletin's own. A deleted, locked-out or hidden user is never listed, and a
// deleted one is not counted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "dravik/formats/format.h"

namespace vorn {

class bulletinrun final : public formatrun {
public:
    bulletinrun(textfile& file, const exportstyle& style);
    ~bulletinrun() override;
    // Counts the user in the figures, and places it in the list where it ranks.
    void row(std::uint16_t number, const storeduser& user) override;
    // Writes the bulletin.
    void finish() override;

private:
    struct listed;
    textfile* file_;
    exportstyle style_;
    std::unique_ptr<listed> board_;
};

namespace bulletin {

// The columns a line may take: one fewer than a screen's 80, so that no terminal wraps a line
// before its end.
inline constexpr std::size_t width = 79;
// The lines a bulletin takes at most: by default, a 25-line screen's less one for the board's
// prompt; and the fewest and the most --lines takes.
inline constexpr std::size_t defaultlines = 24, fewestlines = 10, mostlines = 200;
// The lines of a bulletin that are not its list's rows.
inline constexpr std::size_t framelines = 9;

// The lists by the names --list gives them, the default first.
struct listname {
    std::string_view name;
    bulletinlist list;
};
inline constexpr std::array<listname, 4> lists = {{{"callers", bulletinlist::callers},
                                                   {"uploaders", bulletinlist::uploaders},
                                                   {"downloaders", bulletinlist::downloaders},
                                                   {"newest", bulletinlist::newest}}};

// The list --list names; nothing where it names none.
std::optional<bulletinlist> findlist(std::string_view name);

}  // namespace bulletin

}  // namespace vorn
