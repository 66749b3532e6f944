// Buffered output over a sink. Each call hands in one unit (a line, or a line and its end);
// a unit is never split across two writes unless it is larger than the buffer, so a file that
// is only ever given whole lines only ever holds whole lines. When the sink takes part of a
// write only, the writer knows where the last whole unit it took ends.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/stream.h"

namespace vorn {

// The size of the programs' output buffers: the console's and the export file's.
inline constexpr std::size_t outputbuffersize = 64 * 1024;

class bufwriter {
public:
    // storage is the buffer, of which at most outputbuffersize bytes are used; it must
    // outlive the writer.
    bufwriter(outsink& sink, std::span<char> storage)
        : sink_(&sink), buffer_(storage.first(std::min(storage.size(), outputbuffersize))) {}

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

    // The bytes the sink has taken, and how many of them make up whole units.
    std::uint64_t bytesout() const { return out_; }
    std::uint64_t wholeunitsout() const { return wholeout_; }

private:
    void taken(std::size_t count);

    outsink* sink_;
    std::span<char> buffer_;
    std::size_t used_ = 0;
    std::bitset<outputbuffersize> unitends_;  // bit i: a unit ends with buffer byte i
    std::uint64_t out_ = 0;
    std::uint64_t wholeout_ = 0;
};

}  // namespace vorn
