#include "bufwriter.h"

#include <array>
#include <cassert>
#include <cstring>

namespace vorn {

bufwriter::bufwriter(outsink& sink, std::size_t capacity)
    : sink_(&sink), capacity_(capacity), buffer_(new char[capacity]) {}

int bufwriter::write(std::span<const std::string_view> unit) {
    std::size_t total = 0;
    for (std::string_view piece : unit) total += piece.size();

    if (total > capacity_ - used_) {
        if (int err = flush()) return err;
    }
    if (total > capacity_) {
        for (std::string_view piece : unit) {
            if (int err = writedirect(piece)) return err;
        }
        return 0;
    }
    for (std::string_view piece : unit) {
        if (piece.empty()) continue;  // an empty view may carry a null pointer
        std::memcpy(buffer_.get() + used_, piece.data(), piece.size());
        used_ += piece.size();
    }
    return 0;
}

int bufwriter::writeline(std::initializer_list<std::string_view> pieces) {
    assert(pieces.size() <= max_line_pieces);
    std::array<std::string_view, max_line_pieces + 1> unit;
    std::size_t count = 0;
    for (std::string_view piece : pieces) unit[count++] = piece;
    unit[count++] = "\r\n";
    return write(std::span(unit.data(), count));
}

int bufwriter::flush() {
    if (used_ == 0) return 0;
    std::size_t written = 0;
    int err = sink_->writeall({buffer_.get(), used_}, written);
    std::memmove(buffer_.get(), buffer_.get() + written, used_ - written);
    used_ -= written;
    return err;
}

int bufwriter::writedirect(std::string_view bytes) {
    std::size_t written = 0;
    return sink_->writeall(bytes, written);
}

}  // namespace vorn
