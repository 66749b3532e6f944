// Buffered output over a sink. Each call hands in one unit (a line, or a line and its end);
// a unit is never split across two writes unless it is larger than the buffer, so a file that
// is only ever given whole lines only ever holds whole lines.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "stream.h"

namespace vorn {

class bufwriter {
public:
    static constexpr std::size_t default_capacity = 64 * 1024;

    explicit bufwriter(outsink& sink, std::size_t capacity = default_capacity);

    // Buffers the pieces as one unit, writing out the buffer first when they do not fit.
    // Returns 0 or the errno of a failed write.
    int write(std::initializer_list<std::string_view> unit) { return write(std::span(unit)); }
    int write(std::span<const std::string_view> unit);

    // Buffers the pieces and CR LF as one unit. At most max_line_pieces pieces.
    static constexpr std::size_t max_line_pieces = 7;
    int writeline(std::initializer_list<std::string_view> pieces);

    // Writes out everything buffered. Bytes the sink did not take stay buffered.
    int flush();

    std::size_t pending() const { return used_; }

private:
    int writedirect(std::string_view bytes);

    outsink* sink_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace vorn
