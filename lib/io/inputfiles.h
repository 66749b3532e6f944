// Existing files opened for reading, such as the user file: the operating system's files, or
// files held in memory by tests and fuzzers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "io/ioerror.h"

namespace vorn {

// What one look at an open file tells: its size and its change stamp, each where it can be told.
struct filelook {
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> stamp;
};

// An open file, read at any offset while other processes may go on writing it.
class inputfile {
public:
    // Reads buffer.size() bytes from offset; the count is smaller only at the end of the file.
    virtual ioresult readat(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;
    // The size of the file in bytes, when it can be told.
    virtual std::optional<std::uint64_t> size() = 0;
    // Waits until a write to the file that another process has under way has ended, where the
    // system lets a reader wait for one; a write that begins later is not waited for.
    virtual void awaitwrites() {}
    // A stamp of the file's last change (its status-change time in nanoseconds), where the
    // system keeps one: a write that begins after a stamp was taken gives the next stamp another
    // value, on systems whose file times are fine enough to tell (see the README). Nothing where
    // there is none; then a reader has only its reads to compare.
    virtual std::optional<std::uint64_t> changestamp() { return std::nullopt; }
    // The size and the change stamp at one look: one call to the system where it gives both.
    virtual filelook look() { return {size(), changestamp()}; }
    // Closes the file and releases the object. Called by inputfileptr only.
    virtual void release() noexcept = 0;

protected:
    ~inputfile() = default;
};

struct inputfilerelease {
    void operator()(inputfile* file) const noexcept { file->release(); }
};

// The owner of an open input file; the file is closed where the owner ends.
using inputfileptr = std::unique_ptr<inputfile, inputfilerelease>;

class inputfiles {
public:
    virtual ~inputfiles() = default;
    // Opens name for reading while other processes may go on reading and writing it. On
    // failure the pointer is empty and error says why.
    virtual inputfileptr open(const char* name, std::error_code& error) = 0;
};

}  // namespace vorn
