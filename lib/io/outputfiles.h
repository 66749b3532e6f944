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
    // Closes the file; the error of a failed close means data that never reached the disk. A
    // replacement (outputfiles::replace) takes its file's place here, and only here.
    [[nodiscard]] virtual std::error_code close() = 0;

    // Cuts the file back to its first size bytes, so that a write that failed part way leaves
    // no part of a line behind. A stream that cannot be cut says so.
    [[nodiscard]] virtual std::error_code truncate(std::uint64_t size) = 0;

    // Writes bytes over those the file took at offset, where the file can be written at a
    // place (a disk file); a stream that cannot (a pipe, standard output) says
    // std::errc::not_supported.
    [[nodiscard]] virtual std::error_code writeat(std::uint64_t, std::string_view) {
        return std::make_error_code(std::errc::not_supported);
    }

    // Closes the file if it is still open, errors ignored, and releases the object; a
    // replacement not yet closed is removed, and the file it was to replace stays as it was.
    // Called by outputfileptr only.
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
    // Creates name anew for writing; an existing file of that name is emptied, unless name
    // leads, through any links, to the file named by keep, or to where it would be: then nothing
    // is created or written and the error is fileerror::kept_file. On failure the pointer is
    // empty and error says why.
    virtual outputfileptr create(const char* name, const char* keep, std::error_code& error) = 0;

    // Creates a new file to take the place of the file name leads to (through any links, which
    // stay), with the same care for keep: written beside it under that name and suffix, it takes
    // its place in one rename when closed, and not before, with the old file's permission bits;
    // a reader sees the old file or the new, never a part. Released unclosed, it is removed. A
    // file of that temporary name left by a run that died is removed first; one that another run
    // is writing is an error. A name that leads to no regular file (a device, a pipe) is created
    // in place, as create does.
    virtual outputfileptr replace(const char* name, const char* keep, std::string_view suffix,
                                  std::error_code& error) = 0;

    // Standard output as the file to write, with the same care for keep: a standard output
    // that is the file named keep is refused. Test doubles take it as a file named "-".
    virtual outputfileptr createstandardoutput(const char* keep, std::error_code& error) {
        return create("-", keep, error);
    }
};

}  // namespace vorn
