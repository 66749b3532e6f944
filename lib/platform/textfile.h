// Text files a program writes, such as the export file: created anew, written line by line
// with CR LF line ends, every write checked. A failure throws runtimeerror with the error's
// number; Ctrl-C during a write throws breakrequest.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "bufwriter.h"
#include "runerror.h"
#include "stream.h"

namespace vorn {

// Where output files are created: on disk, or in memory or failing streams for tests.
class outputfiles {
public:
    virtual ~outputfiles() = default;
    // Creates name anew for writing; an existing file of that name is emptied. On success
    // sink is the stream for the file's bytes until close. Returns 0 or an errno.
    virtual int create(const char* name, outsink*& sink) = 0;
    // Releases a stream that create gave. Returns 0 or the errno of a failed close.
    virtual int close(outsink* sink) = 0;
};

outputfiles& osoutputfiles();

class textfile {
public:
    // Creates the file. segment names the file in run-time error messages.
    textfile(outputfiles& files, const char* name, std::uint16_t segment);
    // A file still open here is being abandoned by a stop: the whole lines buffered so far are
    // written out (unless a write of this file failed) and the file is closed, errors ignored.
    ~textfile();
    textfile(const textfile&) = delete;
    textfile& operator=(const textfile&) = delete;

    // Writes the pieces and CR LF as one line.
    void writeln(std::initializer_list<std::string_view> pieces);
    // Writes out what is buffered and closes the file.
    void close();

private:
    [[noreturn]] void fail(int err, ioop op, std::uint16_t offset);

    outputfiles* files_;
    outsink* sink_ = nullptr;
    std::optional<bufwriter> writer_;
    std::uint16_t segment_;
    bool failed_ = false;
};

}  // namespace vorn
