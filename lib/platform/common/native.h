// What each system's side of the platform layer gives the code both sides share: the calls on
// files and standard handles, in the system's own terms. Only the platform layer includes this.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "io/inputfiles.h"
#include "io/ioerror.h"
#include "io/stream.h"
#include "platform/stdstreams.h"

namespace vorn::native {

// A file of the system: a descriptor, or a Windows handle.
using handle = std::intptr_t;

// An open file and how it is written: a disk file takes a write at once, a pipe or a terminal
// may make the writer wait.
struct file {
    handle h = -1;
    bool waits = false;
};

// Opens name for reading while other processes may go on reading and writing it.
[[nodiscard]] std::optional<file> openforreading(const char* name, std::error_code& error);
// Reads buffer.size() bytes from offset; the count is smaller only at the end of the file.
ioresult readat(file f, std::uint64_t offset, std::span<std::uint8_t> buffer);
// Waits until a write to the file under way in another process has ended, where the system
// lets a reader wait for one.
void awaitwrites(file f);
// The stamp of the file's last change, where the system keeps one fine enough to tell writes
// apart (inputfile::changestamp).
[[nodiscard]] std::optional<std::uint64_t> changestamp(file f);
// The size of a regular file, when it can be told.
[[nodiscard]] std::optional<std::uint64_t> filesize(file f);
// Both at one look.
[[nodiscard]] filelook lookat(file f);

// Opens name for writing, creating it when it is missing and leaving its bytes as they are.
[[nodiscard]] std::optional<file> openforwriting(const char* name, std::error_code& error);
// Whether the open file is the file named name, reached through any links.
[[nodiscard]] bool samefile(handle opened, const char* name);
// Whether the open file is a regular file that standard output writes too.
[[nodiscard]] bool isstandardoutputfile(handle opened);
// Whether name leads, through any links, to the file keep leads to, or to where it would be:
// one file, or one place for a file that is not there yet.
[[nodiscard]] bool leadstosame(const char* name, const char* keep);

// A path in fixed storage: nothing is allocated for it. A copy copies the path, not the storage
// past it, which a short path never touches; the length stands before the text, on the page of
// memory the text begins on.
inline constexpr std::size_t pathmax = 4096;
struct pathname {
    std::size_t length = 0;
    std::array<char, pathmax> text{};
    pathname() = default;
    pathname(const pathname& other) { *this = other; }
    pathname& operator=(const pathname& other) {
        std::copy_n(other.text.begin(), other.length + 1, text.begin());
        length = other.length;
        return *this;
    }
    const char* c_str() const { return text.data(); }
    std::string_view view() const { return {text.data(), length}; }
    // Sets the path to the pieces; false when they do not fit.
    bool assign(std::initializer_list<std::string_view> pieces) {
        std::size_t total = 0;
        for (std::string_view piece : pieces) total += piece.size();
        if (total >= text.size()) return false;
        length = 0;
        for (std::string_view piece : pieces)
            for (char c : piece) text[length++] = c;
        text[length] = '\0';
        return true;
    }
};

// A new file beside the file a name leads to, to take its place when it is whole.
struct replacement {
    file f;
    handle folder = -1;          // the open folder both live in (POSIX); -1 where names are whole paths
    pathname target;             // the file it is to take the place of, links followed
    pathname temporary;          // where it is written meanwhile
    const char* keep = nullptr;  // the file it must never take the place of
};
enum class replacing {
    opened,   // the replacement is open
    inplace,  // the name leads to no regular file: nothing was opened, the file is written in place
    failed,
};
// Opens the replacement of the file name leads to, as target and the suffix, never where it
// would take the place of keep (fileerror::kept_file) or of standard output's file
// (fileerror::standard_output), nor of a file the caller may not write. A file of the
// temporary name is removed first only when it is provably one a run that died left; else it
// is an error (fileerror::partial_in_the_way, or EBUSY for one another run is writing).
[[nodiscard]] replacing openreplacement(const char* name, std::string_view suffix, const char* keep, replacement& r,
                                        std::error_code& error);
// Makes the replacement reach the disk, gives it the old file's owner, group, permissions and
// extended attributes where the caller may, checks once more that the name it takes is not
// keep's file, renames it over its target and closes it.
[[nodiscard]] std::error_code commitreplacement(replacement& r);
// Closes the replacement and removes it; its target stays as it was.
void abandonreplacement(replacement& r) noexcept;
// Starts the bytes written to the file from offset on, length of them, on their way to the disk,
// having waited for those from earlier on, started before, to get there: a file written in
// pieces this way streams to the disk while it is written, with no more than two pieces on
// their way, and the sync that makes it durable finds little left to wait for. Nothing where
// the system lets a writer do neither.
void startwriteback(file f, std::uint64_t offset, std::uint64_t length, std::uint64_t earlier) noexcept;
// Whether the file is one that can be cut (a disk file, not a device or a pipe).
[[nodiscard]] bool cuttable(file f);
[[nodiscard]] std::error_code cut(file f, std::uint64_t size);
ioresult write(file f, std::string_view bytes);
// Writes bytes over those at offset of a file that can be written at a place (a disk file), the
// place of the next write left as it was; std::errc::not_supported where it cannot (a pipe).
[[nodiscard]] std::error_code writeat(file f, std::uint64_t offset, std::string_view bytes);
// The most bytes a write to a file that waits takes now in one piece no wait cuts in two.
[[nodiscard]] std::size_t waitingpiece(file f);
// Takes back the last count bytes written to the file: cuts it by count where it is a file that
// can be cut and holds them; else std::errc::not_supported.
[[nodiscard]] std::error_code takeback(file f, std::uint64_t count);
// Closes the file; the handle is released even when the close reports an error.
[[nodiscard]] std::error_code close(file f);

// The standard handle of a stream, and whether it was closed (or missing) when the program
// started.
[[nodiscard]] handle standardhandle(standardstream stream);
[[nodiscard]] bool closedatstart(standardstream stream);
// The error of a read or a write on a standard handle that was closed at start.
[[nodiscard]] std::error_code notopen();
// The streams of the open standard handles.
insource& openinput();
outsink& openoutput(standardstream stream);

}  // namespace vorn::native
