// Files a program creates and writes, such as the export file: on disk (the platform layer's),
// or in memory and failing streams for tests.
#pragma once

#include <cstdint>
#include <memory>

#include "io/stream.h"

namespace vorn {

// A created file: a sink for its bytes until close.
class outputfile : public outsink {
public:
    // Closes the file; the error of a failed close means data that never reached the disk.
    [[nodiscard]] virtual std::error_code close() = 0;

    // Cuts the file back to its first size bytes, so that a write that failed part way leaves
    // no part of a line behind. A stream that cannot be cut says so.
    [[nodiscard]] virtual std::error_code truncate(std::uint64_t size) = 0;

    // Closes the file if it is still open, errors ignored, and releases the object. Called
    // by outputfileptr only.
    virtual void release() noexcept = 0;

protected:
    ~outputfile() override = default;
};

struct outputfilerelease {
    void operator()(outputfile* file) const noexcept { file->release(); }
};

// The owner of a created file. The file is released where it lives: the operating system's
// files live in static storage, so creating one allocates nothing.
using outputfileptr = std::unique_ptr<outputfile, outputfilerelease>;

class outputfiles {
public:
    virtual ~outputfiles() = default;
    // Creates name anew for writing; an existing file of that name is emptied, unless it is
    // the file named by keep (followed through links): then nothing is written and the error is
    // fileerror::kept_file. On failure the pointer is empty and error says why.
    virtual outputfileptr create(const char* name, const char* keep, std::error_code& error) = 0;

    // Standard output as the file to write, with the same care for keep: a standard output
    // that is the file named keep is refused. Test doubles take it as a file named "-".
    virtual outputfileptr createstandardoutput(const char* keep, std::error_code& error) {
        return create("-", keep, error);
    }
};

}  // namespace vorn
