// Buffered output over a sink. Each call hands in one unit (a line, or a line and its end);
// a unit is never split across two writes unless it is larger than the buffer, so a file that
// is only ever given whole lines only ever holds whole lines. When the sink takes part of a
// write only, the writer knows where the last whole unit it took ends. A writer told to write
// in whole blocks (writeinblocks) may split a unit across two writes, for a disk file that its
// owner cuts back to its whole units when a write fails: the file holds whole lines whenever
// the writer has flushed.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "io/stream.h"

namespace vorn {

// The size of the programs' output buffers: the console's and the export file's.
inline constexpr std::size_t outputbuffersize = std::size_t{64} * 1024;

// Told before a writer writes out, which may wait for a reader: another stream can write out
// what waits to be shown first.
class flushwatcher {
public:
    virtual void beforeflush() noexcept = 0;

protected:
    ~flushwatcher() = default;
};

class bufwriter {
public:
    // storage is the buffer, of which at most outputbuffersize bytes are used; it must
    // outlive the writer.
    bufwriter(outsink& sink, std::span<char> storage)
        : sink_(&sink), buffer_(storage.first(std::min(storage.size(), outputbuffersize))) {}

    // Buffers the pieces as one unit, writing out the buffer first when they do not fit.
    template <typename... Pieces>
    [[nodiscard]] std::error_code write(const Pieces&... pieces) {
        const std::array<std::string_view, sizeof...(Pieces)> unit{std::string_view(pieces)...};
        return writeunit(unit);
    }

    // Buffers the pieces and CR LF as one unit.
    template <typename... Pieces>
    [[nodiscard]] std::error_code writeline(const Pieces&... pieces) {
        return write(pieces..., std::string_view("\r\n"));
    }

    [[nodiscard]] std::error_code writeunit(std::span<const std::string_view> unit);

    // Builds one line straight into the buffer: build(room) writes at most Max bytes at the
    // start of room, a std::span<char, Max>, and returns how many it wrote; the line end (CR LF,
    // or one or two bytes of another) follows as part of the same unit.
    template <std::size_t Max, typename Build>
    [[nodiscard, gnu::always_inline]] std::error_code buildline(Build&& build, std::string_view end = "\r\n") {
        constexpr std::size_t unitmax = Max + 2;
        if (unitmax > buffer_.size() - used_ && !inblocks()) {
            if (std::error_code error = flush()) return error;
        }
        // Built apart where it is to fill the block that goes out, or the buffer is too small for it.
        if (unitmax > buffer_.size() - used_) {
            std::array<char, Max> line;
            const std::size_t length = std::min(build(std::span<char, Max>(line)), Max);
            return write(std::string_view(line.data(), length), end.substr(0, 2));
        }
        // Where the line goes is held apart from the writer's own fields, which the line's bytes
        // could change for all the compiler knows: they are read once and written once.
        const std::size_t start = used_;
        char* const at = buffer_.data() + start;
        const std::size_t length = std::min(build(std::span<char, Max>(at, Max)), Max);
        // Both bytes of the room kept for the end are written, the end's own counted.
        const std::size_t endlength = std::min<std::size_t>(end.size(), 2);
        at[length] = endlength > 0 ? end[0] : '\0';
        at[length + 1] = endlength > 1 ? end[1] : '\0';
        const std::size_t finished = start + length + endlength;
        laststart_ = start;
        used_ = finished;
        if (finished > 0) {
            unitends_[finished - 1] = true;
            lastend_ = finished;
        }
        return {};
    }

    // Writes out everything buffered. Bytes the sink did not take stay buffered.
    [[nodiscard]] std::error_code flush();

    // Writes out everything buffered but the unit written last, while all of it is still in
    // the buffer; else everything.
    [[nodiscard]] std::error_code flushallbutlast();

    // Drops the unit written last, while all of it is still in the buffer (nothing has gone out
    // since it came in); false when it is not.
    bool droplast();

    // From now on, where the sink is a disk file that takes whole blocks best (see
    // outsink::takesblocks), writes out whole blocks of outputbuffersize bytes that end where
    // the sink's blocks do, splitting the unit that fills one; flush() still writes out all.
    void writeinblocks() { inblocks_ = true; }

    // Tells watcher before each write out; nullptr tells nobody.
    void watch(flushwatcher* watcher) { watcher_ = watcher; }

    // The bytes the sink has taken, and how many of them make up whole units.
    std::uint64_t bytesout() const { return out_; }
    std::uint64_t wholeunitsout() const { return wholeout_; }
    // The bytes handed in: those the sink took and those still buffered.
    std::uint64_t bytesin() const { return out_ + used_; }

private:
    bool inblocks() const { return inblocks_ && buffer_.size() == outputbuffersize && sink_->takesblocks(); }
    [[nodiscard]] bool fillblock(std::span<const std::string_view> unit, std::size_t total, std::error_code& error);
    void taken(std::size_t count);
    [[nodiscard]] std::error_code writeout(std::size_t count);
    [[nodiscard]] std::size_t wholeunits(std::size_t most, std::size_t count) const;

    outsink* sink_;
    flushwatcher* watcher_ = nullptr;
    std::span<char> buffer_;
    std::size_t used_ = 0;
    std::bitset<outputbuffersize> unitends_;  // bit i: a unit ends with buffer byte i
    std::size_t lastend_ = 0;                 // just past the last unit end in the buffer; 0: none
    std::uint64_t out_ = 0;
    std::uint64_t wholeout_ = 0;
    // Where the unit written last starts in the buffer, while it is all there.
    static constexpr std::size_t nounit = ~std::size_t{0};
    std::size_t laststart_ = nounit;
    bool inblocks_ = false;
};

}  // namespace vorn
