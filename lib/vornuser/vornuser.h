// The user file library: reads USER.BBS record by record. It never writes the file, never
// prints and never stops the program; every failure is a false result.
//
// A scan calls openvornuser, readvornuser for 0, 1, 2, ... until it returns false, then
// closevornuser. A readvornuser while the file is closed opens it, reads and closes it again.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "vornuser/userbuf.h"
#include "vornuser/usertype.h"

namespace vorn {

inline constexpr std::string_view userfilename = "USER.BBS";

// Start-up state: file closed, stride not yet determined. Runs once before a program's code.
void vornuserstartup();

// Opens USER.BBS for reading while the board may keep it open and go on writing it. The
// first open of the run also fixes the stride from record 0, which needs its first 162
// bytes; when they are not there the open fails. True when the file is now open. Called
// while the file is already open, it keeps that file open as it is and returns true.
[[nodiscard]] bool openvornuser();

// Opens USER.BBS anew as the first open of the run does: the file closed if it is open, the
// stride taken from record 0 again, the same checks made. What the run saw of the file's size
// (see userfilefault) stays. True when the file is now open.
[[nodiscard]] bool reopenvornuser();

// Waits until USER.BBS has changed since it was last opened and then stayed unchanged, in size
// and change time, for quiet; or until the deadline. Its sizes meanwhile count as seen by the
// run.
enum class quietness {
    quiet,        // it changed, and then stayed unchanged for quiet
    unchanged,    // the deadline came, and it was as when it was last opened all the while
    neverquiet,   // the deadline came while it kept changing
    interrupted,  // Ctrl-C or a request to end came first
};
[[nodiscard]] quietness awaitquietuserfile(std::chrono::milliseconds quiet,
                                           std::chrono::steady_clock::time_point deadline);

// How long a record the board keeps rewriting is read again before it is given up.
inline constexpr std::chrono::milliseconds recordsettletime{2000};

// Gives up settling any record at until at the latest, for a run that must end by then; until the
// next start-up. (Each record is still given up after recordsettletime.)
void settleuserfileby(std::chrono::steady_clock::time_point until);

// Reads user n: min(20 x stride, 240) bytes from block n x stride, the rest of the stored
// record taken as zeros. True when all those bytes were there and user now holds the record;
// on false, user is unchanged.
//
// While the file is open, whole records are read ahead in blocks of up to 64 KiB, each block
// read twice (three times while the board is writing the file): a block that the board wrote
// meanwhile has each of its records read again on its own until a read of it is proved whole
// (see userfilefault for one that never is). A short
// block read ends the block, not the file: the scan ends where a read from a record boundary
// gives less than a record, and the file has stayed there. A file that grows meanwhile as a
// board adds users is read on into them.
[[nodiscard]] bool readvornuser(std::uint16_t n, usertype& user);

// The stored bytes of user n as readvornuser reads them, for a caller that unpacks only what
// it needs; valid until the next read or close. Nothing when the record cannot be read.
[[nodiscard]] std::optional<recordbytes> readvornrecord(std::uint16_t n);

// Whether user n is read ahead already, so that reading it reads nothing from the file.
bool userrecordready(std::uint16_t n);

// Users n on as readvornrecord reads them, as many as were read ahead with user n: a scan
// takes them in one go. record(i) is user n + i's stored bytes, valid until the next read or
// close (a record of a short stride is copied, zeros after it, to one place for each call).
class recordrun {
public:
    recordrun() = default;
    recordrun(const std::uint8_t* first, std::uint32_t count, std::size_t length, userbuftype* padded)
        : first_(first), count_(count), length_(length), padded_(padded) {}

    std::uint32_t size() const { return count_; }
    recordbytes record(std::uint32_t i) const {
        const std::uint8_t* at = first_ + std::size_t{i} * length_;
        if (length_ >= userbufsize) return recordbytes(at, userbufsize);
        std::copy_n(at, length_, padded_->bytes.begin());
        std::fill(padded_->bytes.begin() + static_cast<std::ptrdiff_t>(length_), padded_->bytes.end(), std::uint8_t{0});
        return padded_->bytes;
    }

private:
    const std::uint8_t* first_ = nullptr;
    std::uint32_t count_ = 0;
    std::size_t length_ = 0;  // a record's stored bytes, and the step from one to the next
    userbuftype* padded_ = nullptr;
};

// The run of users from n on; an empty run when user n cannot be read, as readvornrecord.
[[nodiscard]] recordrun readvornrecords(std::uint16_t n);

// Closes the file if it is open, and drops the records read ahead. Always true.
bool closevornuser();

bool userfileopen();
// The stride in blocks; 0 until the first successful open determines it.
std::uint16_t userrecsize();

// Reads the user file named path from now on, in place of USER.BBS in the current directory;
// nullptr goes back to USER.BBS. Closes the file if it is open.
void useuserfile(const char* path);
// The name of the user file read: userfilename, or the path given to useuserfile.
std::string_view userfilepath();

// Why the last open failed: the system's error of the open, or of the read of the start of
// record 0 (reading), or userfileerror::too_short when the file opened but does not hold it
// (reading too). Empty after an open that succeeded.
struct openfailure {
    std::error_code error;
    bool reading = false;
};
openfailure userfileopenerror();

// The number of whole records in the open file, as a scan would count them if user numbers
// went on for ever; nothing when the file is not open or its size cannot be told.
std::optional<std::uint64_t> userfilerecords();

// Why the records read since the user file was last opened cannot stand as the file's whole,
// or why the last read delivered nothing when the file had more: the system's error of a read
// that failed, userfileerror::unsettled for a record that kept changing for the settling time
// (two seconds, or until the time settleuserfileby gave), an interrupted error for Ctrl-C or a
// request to end that cut a read or a wait short, userfileerror::shortened when the file was found shorter than it was
// when opened, or a read ended before that size (the board was rewriting it), userfileerror::grew when it grew faster
// than a board adds users (it was being written back), or userfileerror::fewer when fewer users were read than the file
// held at any look of the run since the start-up. Empty when every read stood and the last one that delivered nothing
// met the end of the file.
[[nodiscard]] std::error_code userfilefault();

// Holds the user file open for a scan: opened on construction, closed on every way out.
class userfilescan {
public:
    userfilescan() : open_(openvornuser()) {}
    ~userfilescan() { closevornuser(); }
    userfilescan(const userfilescan&) = delete;
    userfilescan& operator=(const userfilescan&) = delete;

    // Whether the open succeeded.
    bool isopen() const { return open_; }

private:
    bool open_;
};

}  // namespace vorn
