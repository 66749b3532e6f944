// Buffered output over a sink. Each call hands in one unit (a line, or a line and its end);
// a unit is never split across two writes unless it is larger than the buffer, so a file that
// is only ever given whole lines only ever holds whole lines.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "platform/stream.h"

namespace vorn {

// The size of the programs' output buffers: the console's and the export file's.
inline constexpr std::size_t outputbuffersize = 64 * 1024;

class bufwriter {
public:
    // storage is the buffer; it must outlive the writer.
    bufwriter(outsink& sink, std::span<char> storage) : sink_(&sink), buffer_(storage) {}

    // Buffers the pieces as one unit, writing out the buffer first when they do not fit.
    template <typename... Pieces>
    std::error_code write(const Pieces&... pieces) {
        const std::array<std::string_view, sizeof...(Pieces)> unit{std::string_view(pieces)...};
        return writeunit(unit);
    }

    // Buffers the pieces and CR LF as one unit.
    template <typename... Pieces>
    std::error_code writeline(const Pieces&... pieces) {
        return write(pieces..., std::string_view("\r\n"));
    }

    std::error_code writeunit(std::span<const std::string_view> unit);

    // Writes out everything buffered. Bytes the sink did not take stay buffered.
    std::error_code flush();

private:
    outsink* sink_;
    std::span<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace vorn
