#include "io/bufwriter.h"

#include <algorithm>
#include <cstring>

namespace vorn {

std::error_code bufwriter::writeunit(std::span<const std::string_view> unit) {
    std::size_t total = 0;
    for (std::string_view piece : unit) total += piece.size();
    if (total == 0) return {};

    if (total > buffer_.size() - used_) {
        if (std::error_code error; inblocks() && fillblock(unit, total, error)) return error;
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
        std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
        used_ += piece.size();
    }
    unitends_.set(used_ - 1);
    lastend_ = used_;
    return {};
}

// Where the bytes handed in reach the end of a block of the sink within the buffer's room and
// the unit: fills the buffer to there with the unit's start, writes it out, and keeps the rest
// of the unit. A disk file's page cache takes a whole block at a block's offset in one piece,
// where a write that starts or ends within one makes it take the block's pages one by one:
// a third of the system time of writing an export. False, with nothing done, where no block
// ends within them.
bool bufwriter::fillblock(std::span<const std::string_view> unit, std::size_t total, std::error_code& error) {
    const std::size_t toend = outputbuffersize - static_cast<std::size_t>(bytesin() % outputbuffersize);
    if (toend > buffer_.size() - used_ || toend >= total || total - toend > buffer_.size()) return false;
    std::size_t taken = 0;  // of the unit, into the block
    std::size_t piece = 0, within = 0;
    while (taken < toend) {
        const std::size_t length = std::min(unit[piece].size() - within, toend - taken);
        std::memcpy(buffer_.data() + used_, unit[piece].data() + within, length);
        used_ += length;
        taken += length;
        within += length;
        if (within == unit[piece].size()) {
            ++piece;
            within = 0;
        }
    }
    laststart_ = nounit;
    if ((error = flush())) return true;
    // A sink that took part of the block keeps the rest buffered; the unit's rest follows it.
    for (; piece < unit.size(); ++piece, within = 0) {
        const std::size_t length = unit[piece].size() - within;
        std::memcpy(buffer_.data() + used_, unit[piece].data() + within, length);
        used_ += length;
    }
    unitends_.set(used_ - 1);
    lastend_ = used_;
    return true;
}

bool bufwriter::droplast() {
    if (laststart_ == nounit) return false;
    for (std::size_t at = laststart_; at < used_; ++at) unitends_.reset(at);
    used_ = lastend_ = laststart_;  // the unit before it ends where it began
    laststart_ = nounit;
    return true;
}

std::error_code bufwriter::flush() {
    if (used_ > 0 && watcher_) watcher_->beforeflush();
    return writeout(used_);
}

std::error_code bufwriter::flushallbutlast() {
    if (laststart_ == nounit) return flush();
    const std::size_t last = used_ - laststart_;
    const std::error_code error = writeout(laststart_);
    laststart_ = used_ - last;  // the last unit stays whole in the buffer, whatever went out
    return error;
}

// Writes out the first count bytes of the buffer, which end with a unit or the buffer.
std::error_code bufwriter::writeout(std::size_t count) {
    const std::size_t piece = sink_->wholepiece();
    const std::size_t keep = used_ - count;
    while (used_ > keep) {
        // Where a write may wait for a reader, and so be cut short by a signal, the units go in
        // pieces that no wait cuts in two: a stop leaves whole lines only.
        const std::size_t length = piece == 0 ? used_ - keep : wholeunits(piece, used_ - keep);
        const ioresult result = sink_->writeall({buffer_.data(), length});
        taken(result.count);
        if (result.error) return result.error;
    }
    return {};
}

// The length of the longest start of the first count bytes of the buffer that ends with a unit
// and is at most most long; a first unit longer than that, whole; all count, when no unit ends
// in them.
std::size_t bufwriter::wholeunits(std::size_t most, std::size_t count) const {
    // Searched down from the most it may be, as pieces are large and lines short.
    const std::size_t limit = std::min(most, count);
    for (std::size_t end = limit; end > 0; --end)
        if (unitends_.test(end - 1)) return end;
    for (std::size_t at = limit; at < count; ++at)
        if (unitends_.test(at)) return at + 1;
    return count;
}

// Moves the bytes the sink did not take to the front, and notes the last whole unit it took.
void bufwriter::taken(std::size_t count) {
    if (count == 0) return;
    if (lastend_ > 0 && lastend_ <= count) {
        wholeout_ = out_ + lastend_;
    } else {
        for (std::size_t end = count; end > 0; --end) {
            if (unitends_.test(end - 1)) {
                wholeout_ = out_ + end;
                break;
            }
        }
    }
    out_ += count;
    laststart_ = nounit;
    if (count == used_) {  // all of it, as a file takes it: nothing to move
        used_ = lastend_ = 0;
        unitends_.reset();
        return;
    }
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(count),
              buffer_.begin() + static_cast<std::ptrdiff_t>(used_), buffer_.begin());
    used_ -= count;
    lastend_ = lastend_ > count ? lastend_ - count : 0;
    unitends_ >>= count;
}

}  // namespace vorn
