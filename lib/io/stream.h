// Byte streams under the console and the files: a sink that takes output and a source that
// delivers input. The operating system's streams are the platform layer's; tests put memory
// or failing streams in their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "io/ioerror.h"

namespace vorn {

class outsink {
public:
    virtual ~outsink() = default;
    // Writes all of bytes, or stops at the first failure; count is the number of bytes taken.
    virtual ioresult writeall(std::string_view bytes) = 0;
    // Takes back the last count bytes the sink took, where it can (a regular file), so that a
    // write that failed part way leaves no part of a line behind; a stream that cannot says so.
    [[nodiscard]] virtual std::error_code takeback(std::uint64_t) {
        return std::make_error_code(std::errc::not_supported);
    }
    // The most bytes the sink takes in one piece that no wait can cut in two (a pipe's PIPE_BUF),
    // where its writes may wait for a reader; 0 where they never wait.
    virtual std::size_t wholepiece() const { return 0; }
    // Whether the sink is a file on a disk written from its start, whose page cache takes a
    // write fastest in whole blocks of outputbuffersize bytes at offsets that are multiples of
    // it (bufwriter::writeinblocks).
    virtual bool takesblocks() const { return false; }
};

// A sink that takes every byte and keeps none: the console of a quiet run.
class discardsink final : public outsink {
public:
    ioresult writeall(std::string_view bytes) override { return {bytes.size(), {}}; }
};

class insource {
public:
    virtual ~insource() = default;
    // Reads at most buffer.size() bytes; a count of 0 without an error is the end of input.
    virtual ioresult readsome(std::span<char> buffer) = 0;
};

}  // namespace vorn
