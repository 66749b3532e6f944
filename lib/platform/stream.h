// Byte streams under the console and the export file: a sink that takes output and a source
// that delivers input. The operating system's streams live in osfile.h; tests put memory or
// failing streams in their place.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vorn {

class outsink {
public:
    virtual ~outsink() = default;
    // Writes all of bytes, or stops at the first failure. Sets written to the number of bytes
    // taken and returns 0, or the errno of the failure (EINTR only when Ctrl-C is pending).
    virtual int writeall(std::string_view bytes, std::size_t& written) = 0;
};

class insource {
public:
    virtual ~insource() = default;
    // Reads at most buffer.size() bytes; got = 0 means end of input. Returns 0 or the errno of
    // the failure (EINTR only when Ctrl-C is pending).
    virtual int readsome(std::span<char> buffer, std::size_t& got) = 0;
};

}  // namespace vorn
