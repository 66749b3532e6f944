#include "io/bufwriter.h"

#include <algorithm>

namespace vorn {

std::error_code bufwriter::writeunit(std::span<const std::string_view> unit) {
    std::size_t total = 0;
    for (std::string_view piece : unit) total += piece.size();
    if (total == 0) return {};

    if (total > buffer_.size() - used_) {
        if (std::error_code error = flush()) return error;
    }
    if (total > buffer_.size()) {
        laststart_ = nounit;
        for (std::string_view piece : unit) {
            const ioresult result = sink_->writeall(piece);
            out_ += result.count;
            if (result.error) return result.error;
        }
        wholeout_ = out_;
        return {};
    }
    laststart_ = used_;
    for (std::string_view piece : unit) {
        std::copy(piece.begin(), piece.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += piece.size();
    }
    unitends_.set(used_ - 1);
    return {};
}

bool bufwriter::droplast() {
    if (laststart_ == nounit) return false;
    for (std::size_t at = laststart_; at < used_; ++at) unitends_.reset(at);
    used_ = laststart_;
    laststart_ = nounit;
    return true;
}

std::error_code bufwriter::flush() {
    if (used_ == 0) return {};
    const ioresult result = sink_->writeall({buffer_.data(), used_});
    taken(result.count);
    return result.error;
}

// Moves the bytes the sink did not take to the front, and notes the last whole unit it took.
void bufwriter::taken(std::size_t count) {
    if (count == 0) return;
    for (std::size_t end = count; end > 0; --end) {
        if (unitends_.test(end - 1)) {
            wholeout_ = out_ + end;
            break;
        }
    }
    out_ += count;
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(count),
              buffer_.begin() + static_cast<std::ptrdiff_t>(used_), buffer_.begin());
    used_ -= count;
    unitends_ >>= count;
    laststart_ = nounit;
}

}  // namespace vorn
