// Read-only access to an existing file, for the user file: the operating system's files
// (platform/os.h), or files held in memory by tests and fuzzers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/ioerror.h"

namespace vorn {

// A file opened by a readfiles: a descriptor or a Windows handle, whatever the source uses.
using filehandle = std::intptr_t;

class readfiles {
public:
    virtual ~readfiles() = default;
    // Opens name for reading while other processes may go on reading and writing it.
    virtual std::error_code open(const char* name, filehandle& handle) = 0;
    // Reads buffer.size() bytes from offset; the count is smaller only at the end of the file.
    virtual ioresult readat(filehandle handle, std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;
    virtual void close(filehandle handle) = 0;
    // The size of the file in bytes, when it can be told.
    virtual std::optional<std::uint64_t> size(filehandle handle) = 0;
};

}  // namespace vorn
