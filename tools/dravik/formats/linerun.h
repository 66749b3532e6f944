// The run of a format whose rows are lines of text, each built straight into the export's buffer
// in room proved for the widest user. Lines gives its line end (lineend), the room a line is
// built in (lineroom), the lines before the rows (head), a row's line (line) and the lines
// after them (tail).
#pragma once

#include <cstdint>
#include <span>

#include "dravik/formats/format.h"

namespace vorn {

template <typename Lines>
class linerun final : public formatrun {
public:
    linerun(textfile& file, const exportstyle& style) : file_(&file), style_(style) {
        file.uselineend(Lines::lineend);
        Lines::head(file, style);
    }

    void row(std::uint16_t number, const storeduser& user) override {
        file_->buildline<Lines::lineroom>(
            [&](std::span<char, Lines::lineroom> line) { return Lines::line(number, user, style_, line); },
            Lines::lineend);
    }

    void finish() override { Lines::tail(*file_, style_); }

private:
    textfile* file_;
    exportstyle style_;
};

}  // namespace vorn
