// Console input as the programs see it: whole lines, and the word a number is typed as.
//
// A line ends at LF, at CR, or at CR LF; the LF after a CR is taken when the next read starts,
// so a CR typed on a live console never waits for a byte that is not coming. Ctrl-Z (26) ends
// the input, as the end of the stream does.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "base/shortstring.h"
#include "io/stream.h"

namespace vorn {

// The run of characters a number is typed as: at most 32 of them.
using numberword = shortstring<32>;

class lineinput {
public:
    explicit lineinput(insource& source) : source_(&source) {}

    // Reads one line; at most 255 characters are kept and the rest of the line is discarded.
    // At the end of the input the line is empty.
    [[nodiscard]] std::error_code readline(string255& line);

    // Reads the word of a number and discards the rest of its line. Characters up to code 32
    // are skipped across lines; the word is the following run of at most 32 characters above
    // code 32. Input that ends before the run gives the empty word.
    [[nodiscard]] std::error_code readnumberword(numberword& word);

private:
    // The next byte, or nothing at the end of the input.
    std::error_code next(std::optional<unsigned char>& byte);
    std::error_code fill();
    std::error_code discardline();

    insource* source_;
    std::array<char, 4096> buffer_{};
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    bool skip_lf_ = false;
};

}  // namespace vorn
