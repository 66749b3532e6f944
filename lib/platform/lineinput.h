// Console input as the programs see it: whole lines, and whole numbers typed on a line.
//
// A line ends at LF, at CR, or at CR LF; the LF after a CR is taken when the next read starts,
// so a CR typed on a live console never waits for a byte that is not coming. Ctrl-Z (26) ends
// the input, as the end of the stream does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "shortstring.h"
#include "stream.h"

namespace vorn {

class lineinput {
public:
    explicit lineinput(insource& source) : source_(&source) {}

    // Reads one line; at most 255 characters are kept and the rest of the line is discarded.
    // At the end of the input the line is empty. Returns 0 or the errno of a failed read.
    int readline(string255& line);

    // Reads one whole number and discards the rest of its line. Characters up to code 32 are
    // skipped across lines; the number is the following run of at most 32 characters above
    // code 32: an optional sign, then decimal digits in the signed 32-bit range or "$" and
    // hexadecimal digits of at most 32 bits. Input that ends before the run gives 0.
    // Returns 0, invalid_number, or the errno of a failed read.
    static constexpr int invalid_number = -1;
    int readnumber(std::int32_t& value);

private:
    static constexpr int end_of_input = -1;

    // Next byte, or end_of_input. Returns 0 or an errno.
    int next(int& byte);
    int fill();
    int discardline();

    insource* source_;
    std::array<char, 4096> buffer_{};
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    bool skip_lf_ = false;
};

// Parses the text of a number as readnumber takes it; false when it is not a valid number.
bool parsenumber(std::string_view text, std::int32_t& value);

}  // namespace vorn
