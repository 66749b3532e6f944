// A bulletin for the board's callers: a text screen the board can show them, in the board's own
// code page (or UTF-8 with --utf8), of CR LF lines no wider than 80 columns: a title, the board's
// figures, its top callers and its newest users. With --ansi, in the colours of ANSI's escape
// sequences. A caller's text never acts on another caller's terminal: a byte 0-31 or 127 of a
// name or a city is written as "?", and the only control sequences are the bulletin's own colours.
#pragma once

#include <cstdint>
#include <memory>

#include "dravik/formats/format.h"

namespace vorn {

class bulletinrun final : public formatrun {
public:
    bulletinrun(textfile& file, const exportstyle& style);
    ~bulletinrun() override;
    // Counts the user in the figures and the lists.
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

// The widest line of the bulletin, in columns, and how many users each list ranks.
inline constexpr std::size_t width = 80;
inline constexpr std::size_t ranked = 10;

}  // namespace bulletin

}  // namespace vorn
