/*
 * Gathers whole units in the buffer and passes them to the sink when the next one does not fit, or
 * on flush().
 */
#include "platform/bufwriter.h"

#include <algorithm>

namespace vorn {

std::error_code bufwriter::writeunit(std::span<const std::string_view> unit) {
    std::size_t total = 0;
    for (std::string_view piece : unit) total += piece.size();

    if (total > buffer_.size() - used_) {
        if (std::error_code error = flush()) return error;
    }
    // The buffer is empty by now, so earlier bytes have gone out first and this unit can go
    // directly to the sink.
    if (total > buffer_.size()) {
        for (std::string_view piece : unit) {
            if (std::error_code error = sink_->writeall(piece).error) return error;
        }
        return {};
    }
    for (std::string_view piece : unit) {
        std::copy(piece.begin(), piece.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += piece.size();
    }
    return {};
}

std::error_code bufwriter::flush() {
    if (used_ == 0) return {};
    const ioresult result = sink_->writeall({buffer_.data(), used_});
    // After a partial write the rest moves to the front: with 10 buffered and 4 taken, 6 remain
    // for the next flush.
    if (result.count != 0) {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(result.count),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(used_), buffer_.begin());
        used_ -= result.count;
    }
    return result.error;
}

}  // namespace vorn
