// Text files a program writes, such as the export file: created anew, written line by line
// with CR LF line ends, every write checked. A failure throws runtimeerror with the error's
// number, and leaves the file with whole lines only; Ctrl-C during a write throws
// breakrequest.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/textform.h"
#include "io/bufwriter.h"
#include "io/outputfiles.h"
#include "runtime/runerror.h"

namespace vorn {

// Where a text file goes, and how.
struct outputtarget {
    enum class how {
        inplace,         // the file of that name, emptied and written in place
        replace,         // a new file that takes the place of the file of that name when closed
        standardoutput,  // standard output, named so in messages
    };
    const char* name;
    how way = how::inplace;
    std::string_view suffix = {};  // of a replacement's temporary name
};

// The form the board's texts take on a terminal: made safe for it, its characters in UTF-8 where
// utf8 asks for it or the locale writes UTF-8, else ASCII.
[[nodiscard]] textform terminalform(bool utf8);
// The same for the file of that name where it is a terminal, by whatever name (/dev/tty,
// /dev/stdout); nothing where it is no terminal.
[[nodiscard]] std::optional<textform> terminalformof(const char* name, bool utf8);

class textfile {
public:
    // Creates the file, which must not be the user file (see outputfiles::create): an export
    // that is the user file under another name stops with runerrc::same_as_userfile. segment
    // names the file in run-time error messages; buffer holds the lines until they are written
    // out and must outlive the file; every line ends in lineend (one or two bytes).
    textfile(outputfiles& files, outputtarget target, const char* userfile, std::uint16_t segment,
             std::span<char> buffer, std::string_view lineend = "\r\n");
    // A file still open here is being abandoned by a stop: the whole lines buffered so far are
    // written out (unless a write of this file failed) and the file is closed, errors ignored.
    ~textfile();
    textfile(const textfile&) = delete;
    textfile& operator=(const textfile&) = delete;

    // Writes the pieces and the line end as one line.
    template <typename... Pieces>
    void writeln(const Pieces&... pieces) {
        if (std::error_code error = writer_.write(pieces..., lineend_)) fail(error, ioop::write, at::write);
    }

    // Writes bytes as they are, with no line end: the bytes of a file made elsewhere.
    void writebytes(std::string_view bytes) {
        if (std::error_code error = writer_.write(bytes)) fail(error, ioop::write, at::write);
    }

    // Builds one line straight into the file's buffer (see bufwriter::buildline).
    template <std::size_t Max, typename Build>
    void buildline(Build&& build) {
        if (std::error_code error = writer_.buildline<Max>(build, lineend_)) fail(error, ioop::write, at::write);
    }
    // The same for a writer whose line end, the file's, is known at compile time: a line a row.
    template <std::size_t Max, typename Build>
    [[gnu::always_inline]] void buildline(Build&& build, std::string_view lineend) {
        if (std::error_code error = writer_.buildline<Max>(build, lineend)) fail(error, ioop::write, at::write);
    }

    // The bytes handed in so far: where the next write goes in the file.
    std::uint64_t written() const { return writer_.bytesin(); }

    // Writes bytes over those handed in at offset: writes out what is buffered, then writes
    // them in place. False, with nothing written, where the file cannot be written at a place
    // (standard output, a pipe); a failure of the write itself throws as every write does.
    bool rewrite(std::uint64_t offset, std::string_view bytes);

    // Ends every line from now on in lineend (one or two bytes).
    void uselineend(std::string_view lineend) { lineend_ = lineend; }

    // Writes out what is buffered and closes the file.
    void close();

    // The file's name in messages.
    std::string_view name() const { return name_; }

    // Has watcher write out what it holds before the file writes out and perhaps waits.
    void watchedby(flushwatcher& watcher) { writer_.watch(&watcher); }

private:
    [[noreturn]] void fail(std::error_code error, ioop op, std::uint16_t offset);

    std::uint16_t segment_;
    std::string_view name_;
    std::string_view lineend_;
    bool failed_ = false;
    outputfileptr file_;
    bufwriter writer_;
};

}  // namespace vorn
