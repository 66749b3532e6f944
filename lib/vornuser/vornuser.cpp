#include "vornuser/vornuser.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/interruption.h"
#include "vornuser/unpack.h"
#include "vornuser/userfileerror.h"
#include "vornuser/userfilesource.h"

namespace vorn {

namespace {

class userfileerrors final : public wordedcategory {
public:
    const char* name() const noexcept override { return "vorn-userfile"; }
    std::string_view words(int value) const noexcept override {
        switch (static_cast<userfileerror>(value)) {
            case userfileerror::too_short: return "too short to hold a user record";
            case userfileerror::shortened: return "got shorter while it was read: the board was rewriting it";
            case userfileerror::unsettled:
                return "a record kept changing while it was read: the board kept rewriting it";
            case userfileerror::grew:
                return "grew faster than a board adds users while it was read: the board was writing it back";
            case userfileerror::fewer:
                return "held fewer users than it had earlier in this run: the board was rewriting it";
            case userfileerror::unquiet:
                return "never stayed unchanged long enough to be read: the board kept writing it";
        }
        return "unknown error";
    }
    // Each is a read that could not deliver the records the file must hold.
    std::error_condition default_error_condition(int) const noexcept override { return iocondition::short_read; }
};

std::uint16_t stridefrom(std::uint8_t struct_len) { return struct_len == 0 ? oldstride : struct_len; }

// Whole records read ahead are taken in blocks of this size. Measured on 65,536 users against
// blocks of 16 KiB to 256 KiB: half as large costs a scan a tenth to a third more, twice as
// large gains it a few hundredths for twice the memory.
constexpr std::size_t blocksize = std::size_t{64} * 1024;

// How long a record that keeps changing is read again before it is given up: ample for a board
// that rewrites it without pause to leave a moment between two writes, short enough for cron.
constexpr std::chrono::milliseconds settletime = recordsettletime;
// Reads of a record, each standing, that must agree with the one before for it to settle.
constexpr int settlingagreements = 2;

// How long a scan that ends on a file the board wrote while it was read waits for it to grow on
// (see atend): until it has been quiet for the pause, looking at it every few milliseconds,
// and a second at most.
constexpr std::chrono::milliseconds growthpause{50};
constexpr std::chrono::milliseconds growthlook{5};
constexpr std::chrono::milliseconds growthlimit{1000};

// A file that grows while it is read is read on into the users appended when it grows as a board
// adds them, one caller at a time: by no more than a few users at once and a thousand a second
// since it was opened. Faster, it is a file being written back, which is read again from the
// start; the users read are no part of what the board writes.
constexpr std::uint64_t appendedatonce = 16;
constexpr std::uint64_t appendedasecond = 1000;

// How often a wait for the file to stay unchanged looks at it.
constexpr std::chrono::milliseconds quietlook{10};

// The user file as the library reads it: the file and its stride, the records read ahead, and
// where the file comes from.
class userfilereader {
public:
    // The start-up: file closed, stride not yet determined. The source and the path stay.
    void startup() {
        close();
        userrecsize_ = 0;
        openerror_.clear();
        openfailedreading_ = false;
        runlargest_ = 0;
        settleby_ = std::chrono::steady_clock::time_point::max();
    }

    // The latest a record may still be settling, whatever its own settling time.
    void settleby(std::chrono::steady_clock::time_point until) { settleby_ = until; }

    // Opens the file as the first open of the run does, its stride taken from record 0 anew and
    // its checks made again; what the run saw of the file's size stays.
    bool reopen() {
        close();
        userrecsize_ = 0;
        return open();
    }

    // Where USER.BBS is read from (nullptr: the system's files), and which file it is
    // (nullptr: USER.BBS in the current directory). Both close the file first.
    void usefiles(inputfiles* files) {
        close();
        files_ = files;
    }
    void usepath(const char* path) {
        close();
        path_ = path;
    }

    bool isopen() const { return file_ != nullptr; }
    std::uint16_t stride() const { return userrecsize_; }
    openfailure openerror() const { return {openerror_, openfailedreading_}; }
    std::string_view path() const { return path_ ? std::string_view(path_) : userfilename; }

    bool open() {
        if (file_) return true;
        // userfilename views a whole string literal, so its data is NUL-terminated.
        openfailedreading_ = false;
        inputfileptr opened = source().open(path_ ? path_ : userfilename.data(), openerror_);
        if (!opened) return false;
        openerror_.clear();
        const filelook first = opened->look();
        lastopen_ = {true, first.size.value_or(0), first.stamp.value_or(0)};
        if (userrecsize_ == 0) {
            if (std::error_code error = determinestride(*opened)) {
                openerror_ = error;
                openfailedreading_ = true;
                return false;
            }
        }
        // A board that writes its file back in one write has done so before the size is taken.
        opened->awaitwrites();
        const filelook settled = opened->look();
        openedsize_ = settled.size.value_or(0);
        largestsize_ = openedsize_;
        runlargest_ = std::max(runlargest_, openedsize_);
        openedstamp_ = settled.stamp;
        lastlook_ = settled;
        openedat_ = now().time_since_epoch();
        readonwaited_ = {};
        shrank_ = grew_ = fewer_ = false;
        readerror_.clear();
        pending_ = {};
        file_ = std::move(opened);
        return true;
    }

    void close() {
        file_.reset();
        lastlook_.reset();
        block_.count = 0;
        pending_ = {};
    }

    std::optional<recordbytes> read(std::uint16_t n) {
        if (readerror_) readerror_.clear();
        return file_ ? fromblock(n) : alone(n);
    }

    // User n, and the users read ahead with it.
    recordrun readrun(std::uint16_t n) {
        const std::optional<recordbytes> record = read(n);
        if (!record) return {};
        if (!file_) return recordrun(record->data(), 1, userbufsize, nullptr);
        const std::size_t length = recordlength();
        return recordrun(block_.bytes.data() + std::size_t{n - block_.first} * length, block_.first + block_.count - n,
                         length, &padded_);
    }

    // Why what was read since the open cannot stand as the file's whole: a read that failed, a
    // record that never settled, a file found shorter than it was when opened or growing as one
    // written back, or fewer users read than the file held at a look earlier in the run.
    std::error_code fault() const {
        if (readerror_) return readerror_;
        if (shrank_) return userfileerror::shortened;
        if (grew_) return userfileerror::grew;
        if (fewer_) return userfileerror::fewer;
        return {};
    }

    // Waits until the file has changed since the last open and then stayed unchanged, in size
    // and change stamp, for quiet, looking at it every few milliseconds: an unchanged file would
    // only be read as it was. A file that cannot be opened meanwhile (one the board puts in place
    // anew) is not quiet.
    quietness awaitquiet(std::chrono::milliseconds quiet, std::chrono::steady_clock::time_point deadline) {
        look last;
        bool changed = false;
        auto quietsince = now();
        for (;;) {
            const look seen = lookat();
            const auto at = now();
            if (!seen.opened || seen != last) quietsince = at;
            changed = changed || seen != lastopen_;
            last = seen;
            if (changed && seen.opened && at - quietsince >= quiet) return quietness::quiet;
            if (at >= deadline) return changed ? quietness::neverquiet : quietness::unchanged;
            if (!pausefor(quietlook)) return quietness::interrupted;
        }
    }

    bool ready(std::uint16_t n) const { return file_ && n >= block_.first && n < block_.first + block_.count; }

    std::optional<std::uint64_t> records() {
        if (!file_) return std::nullopt;
        const std::optional<std::uint64_t> size = file_->size();
        if (!size) return std::nullopt;
        return recordsin(*size);
    }

private:
    // A look at the file: whether it opened, its size and its change stamp.
    struct look {
        bool opened = false;
        std::uint64_t size = 0, stamp = 0;
        bool operator==(const look&) const = default;
    };
    look lookat() {
        std::error_code ignored;
        inputfileptr watched = source().open(path_ ? path_ : userfilename.data(), ignored);
        if (!watched) return {};
        watched->awaitwrites();
        const filelook seen = watched->look();
        const look now{true, seen.size.value_or(0), seen.stamp.value_or(0)};
        runlargest_ = std::max(runlargest_, now.size);
        return now;
    }

    // Whole records of the open file from user `first` on, and the second read that checks them.
    struct recordblock {
        std::array<std::uint8_t, blocksize> bytes;
        std::array<std::uint8_t, blocksize> check;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    inputfiles& source() { return files_ ? *files_ : osinputfiles(); }

    // The length of a record in the file, and how many of its bytes are read: all 240 stored
    // bytes, or as far as a record of a short stride goes, so that the bytes of the following
    // user never stand in for the missing fields.
    std::size_t recordlength() const { return std::size_t{userblocksize} * userrecsize_; }
    std::size_t recordwanted() const { return std::min(recordlength(), userbufsize); }
    std::uint64_t recordoffset(std::uint32_t n) const { return std::uint64_t{recordlength()} * n; }
    // The whole records a file of size bytes holds.
    std::uint64_t recordsin(std::uint64_t size) const {
        if (userrecsize_ == 0 || size < recordwanted()) return 0;
        return (size - recordwanted()) / recordlength() + 1;
    }

    // Reads the start of record 0 for the stride: the read's error, userfileerror::too_short
    // when the file ends before it, or nothing.
    std::error_code determinestride(inputfile& file) {
        userbuftype record0;
        const std::span<std::uint8_t> wanted(record0.bytes.data(), stridebytes);
        const ioresult result = file.readat(0, wanted);
        if (result.error) return result.error;
        if (result.count != wanted.size()) return userfileerror::too_short;
        userrecsize_ = stridefrom(record0.bytes[userbuf::struct_len.offset]);
        return {};
    }

    // Reads record n whole into record; false when its bytes are not all there.
    bool readrecord(std::uint32_t n, std::span<std::uint8_t> record) {
        const ioresult result = file_->readat(recordoffset(n), record);
        if (result.error) readerror_ = result.error;
        return !result.error && result.count == record.size();
    }

    // The records a read of got bytes from a record boundary holds whole.
    std::uint32_t wholerecords(std::size_t got, std::uint32_t most) const {
        const std::size_t length = recordlength(), wanted = recordwanted();
        if (got < wanted) return 0;
        return std::min<std::uint32_t>(most, static_cast<std::uint32_t>((got - wanted) / length + 1));
    }

    // Reads record n on its own, record holding the last read of it, until two reads in a row
    // that stand agree with the read before them, and ends in record. A read stands when it came
    // after any write under way had ended and, where the file has a change stamp, no write began
    // between the look at the stamp before it and the look after. Where the stamp is fine enough
    // (Linux 6.13 on), standing alone proves a read whole; where a write within the same clock
    // tick may leave the stamp as it was, agreement is what holds, and three reads alike make a
    // record torn the same way each time too unlikely to meet. Tried for the settling time;
    // false, with the reason set, when the record is no longer whole, a read fails, or it never
    // settles.
    bool settle(std::uint32_t n, std::span<std::uint8_t> record) {
        std::array<std::uint8_t, userbufsize> again;
        const std::span<std::uint8_t> read(again.data(), record.size());
        const auto deadline = std::min(now() + settletime, settleby_);
        int agreeing = 0;
        for (;;) {
            if (pendinginterruption() != interruption::none) {
                readerror_ = interrupted();
                return false;
            }
            const std::optional<std::uint64_t> before = file_->changestamp();
            file_->awaitwrites();
            if (!readrecord(n, read)) return false;
            const bool stands = before == file_->changestamp();
            const bool agrees = std::equal(read.begin(), read.end(), record.begin());
            std::copy(read.begin(), read.end(), record.begin());
            agreeing = stands && agrees ? agreeing + 1 : 0;
            if (agreeing == settlingagreements) return true;
            if (now() >= deadline) {
                readerror_ = userfileerror::unsettled;
                return false;
            }
        }
    }

    // What a read of record n that delivered nothing met: the end of the file; a file that got
    // shorter, having been longer since it was opened (the board truncated it to write it anew);
    // or one that has grown past this end while the board was still writing it (a board writing
    // the file back, or one that appended users).
    enum class ending { end, cut, grown };
    ending atend(std::uint32_t n) {
        const std::uint64_t needed = recordoffset(n) + recordwanted();
        if (needed <= largestsize_) return ending::cut;
        // The board wrote the file while it was read, or a moment before: one writing it back
        // may be pausing between two of its writes. It is looked at until it grows past this
        // end, or until it has been quiet for the growth pause (a board that appended a user,
        // or one that only rewrote records), a second at most in all. A file at rest ends here.
        if (file_->changestamp() == openedstamp_ && !changedlately()) return ending::end;
        // Read on for a second at most: users appended after that are the next run's, and are
        // not looked at, so that they do not count as seen.
        if (readonwaited_ >= growthlimit) return ending::end;
        const auto start = now();
        auto quietsince = start;
        std::optional<std::uint64_t> stamp = file_->changestamp();
        for (;;) {
            file_->awaitwrites();
            const std::optional<std::uint64_t> size = file_->size();
            const auto at = now();
            if (size) runlargest_ = std::max(runlargest_, *size);
            if (size && *size >= needed) {
                readonwaited_ += at - start;
                return ending::grown;
            }
            const std::optional<std::uint64_t> latest = file_->changestamp();
            if (latest != stamp) quietsince = at;
            stamp = latest;
            if (at - quietsince >= growthpause || readonwaited_ + (at - start) >= growthlimit) {
                readonwaited_ += at - start;
                return ending::end;
            }
            if (!pausefor(growthlook)) {
                readerror_ = interrupted();
                return ending::end;
            }
        }
    }

    // Whether the file, grown to size, grew as a board adds users: by a few at once, at a rate a
    // board's callers sign up at (see appendedasecond), never shorter meanwhile.
    bool appended(std::uint64_t size) const {
        if (shrank_ || size < openedsize_) return false;
        const std::uint64_t added = (size - openedsize_) / recordlength();
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch() - openedat_);
        return added <= appendedatonce + appendedasecond * static_cast<std::uint64_t>(since.count()) / 1000;
    }

    // Whether the file changed within the last second, as its change stamp tells.
    bool changedlately() { return changedlately(file_->changestamp()); }
    static bool changedlately(std::optional<std::uint64_t> stamp) {
        if (!stamp) return false;
        const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(walltime().time_since_epoch());
        return static_cast<std::int64_t>(wall.count()) - static_cast<std::int64_t>(*stamp) < 1'000'000'000;
    }

    // Notes a file found shorter than it has been since it was opened: the board truncated it to
    // write it anew, and the records read before and after belong to different files.
    void checksize(std::optional<std::uint64_t> size) {
        if (!size) return;
        if (*size < largestsize_) shrank_ = true;
        largestsize_ = std::max(largestsize_, *size);
    }

    // Reads the block of records from user first on, twice, the second read after any write
    // under way has ended; three times where the board has written the file lately (see
    // boardwriting). Where no write began between the look at the file's change stamp before the
    // first read and the look after the last, and the reads agree, the block stands as read.
    // Else the records that a read disagrees on with the one before are settled on their own.
    // False when not even record first is whole; a record that cannot be settled ends the block
    // before it. The look before is the last one taken, after the block before or at the open:
    // it came before this block's reads, which is all it must, and it saves a look a block.
    bool readblock(std::uint32_t first) {
        const std::size_t length = recordlength();
        const auto most = static_cast<std::uint32_t>(blocksize / length);
        const std::size_t span = std::size_t{most} * length;
        block_.count = 0;
        const filelook before = lastlook_ ? *lastlook_ : file_->look();
        checksize(before.size);
        const ioresult read = file_->readat(recordoffset(first), {block_.bytes.data(), span});
        if (read.error) {
            readerror_ = read.error;
            return false;
        }
        std::uint32_t count = wholerecords(read.count, most);
        const int reads = boardwriting(before) ? 3 : 2;
        for (int again = 1; again < reads && count > 0; ++again) {
            file_->awaitwrites();
            const ioresult check = file_->readat(recordoffset(first), {block_.check.data(), span});
            if (check.error) {
                readerror_ = check.error;
                return false;
            }
            lastlook_ = file_->look();
            count = std::min(count, wholerecords(check.count, most));
            // A write begun before the first look may have ended in between: then the reads differ.
            const bool unchanged = before.stamp && before.stamp == lastlook_->stamp;
            const bool alike =
                unchanged &&
                std::equal(block_.bytes.begin(), block_.bytes.begin() + static_cast<std::ptrdiff_t>(count * length),
                           block_.check.begin());
            if (!alike) count = settledisagreeing(first, count);
        }
        block_.first = first;
        block_.count = count;
        return count > 0;
    }

    // Settles each of the first count records of the block on which its two reads differ; the
    // records before the first that cannot be settled, which ends the block there.
    std::uint32_t settledisagreeing(std::uint32_t first, std::uint32_t count) {
        const std::size_t length = recordlength(), wanted = recordwanted();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::span<std::uint8_t> record(block_.bytes.data() + i * length, wanted);
            const std::span<const std::uint8_t> checked(block_.check.data() + i * length, wanted);
            if (std::equal(record.begin(), record.end(), checked.begin())) continue;
            std::copy(checked.begin(), checked.end(), record.begin());
            if (!settle(first + i, record)) {
                if (i > 0 && readerror_) pending_ = {first + i, std::exchange(readerror_, {})};
                return i;
            }
        }
        return count;
    }

    // Whether the board may be writing the file: it has since it was opened, or within the
    // second before, or the file has no change stamp to tell. Then a stamp that keeps its value
    // through the writes of one clock tick (before Linux 6.13, and on most other systems) cannot
    // show that none began during a block's reads, and the block is read a third time.
    bool boardwriting(const filelook& before) {
        return !before.stamp || before.stamp != openedstamp_ || changedlately(before.stamp);
    }

    // A record as the 240 stored bytes: in place, or, for a short stride, copied with zeros
    // where its stored bytes would go on.
    recordbytes aswhole(const std::uint8_t* record) {
        if (recordlength() >= userbufsize) return recordbytes(record, userbufsize);
        const std::size_t wanted = recordwanted();
        std::copy_n(record, wanted, padded_.bytes.begin());
        std::fill(padded_.bytes.begin() + static_cast<std::ptrdiff_t>(wanted), padded_.bytes.end(), std::uint8_t{0});
        return padded_.bytes;
    }

    std::optional<recordbytes> fromblock(std::uint16_t n) {
        if (n < block_.first || n >= block_.first + block_.count) {
            if (pending_.error && n == pending_.at) {
                readerror_ = pending_.error;
                return std::nullopt;
            }
            while (!readblock(n)) {
                if (readerror_) return std::nullopt;
                const ending end = atend(n);
                if (end == ending::end) {
                    // The end of a scan: the file held more users at a look of the run before.
                    fewer_ = n < recordsin(runlargest_);
                    return std::nullopt;
                }
                if (end == ending::cut) {
                    shrank_ = true;  // a part, or a mix
                    return std::nullopt;
                }
                // Grown: read on into the users appended; a file written back is read again.
                if (!appended(file_->size().value_or(0))) {
                    grew_ = true;
                    return std::nullopt;
                }
            }
        }
        return aswhole(block_.bytes.data() + std::size_t{n - block_.first} * recordlength());
    }

    // One record while the file is closed: open, read it until two reads agree, close.
    std::optional<recordbytes> alone(std::uint16_t n) {
        if (!open()) return std::nullopt;
        const std::span<std::uint8_t> record(single_.bytes.data(), recordwanted());
        const bool whole = readrecord(n, record) && settle(n, record);
        close();
        if (!whole) return std::nullopt;
        return aswhole(single_.bytes.data());
    }

    inputfiles* files_ = nullptr;  // nullptr: the system's files
    const char* path_ = nullptr;   // nullptr: userfilename
    inputfileptr file_;
    std::uint16_t userrecsize_ = 0;
    std::error_code openerror_;
    bool openfailedreading_ = false;
    std::uint64_t openedsize_ = 0;   // the file's size when it was opened
    std::uint64_t largestsize_ = 0;  // the most it has held since
    std::uint64_t runlargest_ = 0;   // the most it held at any look of the run
    std::chrono::steady_clock::time_point settleby_ = std::chrono::steady_clock::time_point::max();
    look lastopen_;                                       // the file when it was last opened
    std::optional<std::uint64_t> openedstamp_;            // its change stamp when it was opened
    std::optional<filelook> lastlook_;                    // the last look at it, for the next block
    std::chrono::steady_clock::duration openedat_{};      // when it was opened, on the steady clock
    std::chrono::steady_clock::duration readonwaited_{};  // waited at the file's end since it was opened
    bool shrank_ = false;                                 // found shorter than that since
    bool grew_ = false;                                   // found growing as a file written back
    bool fewer_ = false;                                  // a scan ended before the users it held at a look
    std::error_code readerror_;  // why the last read delivered nothing, or a record not settled
    // A record a block read could not settle, after the records before it that it could.
    struct {
        std::uint32_t at = 0;
        std::error_code error;
    } pending_;
    recordblock block_;
    userbuftype padded_;
    userbuftype single_;
};

// The library's one reader for the whole run. Static, as the library's state is module state:
// its 128 KiB of blocks are no allocation while the program runs.
userfilereader reader;

}  // namespace

const wordedcategory& userfilecategory() {
    static const userfileerrors category;
    return category;
}

void vornuserstartup() { reader.startup(); }

bool openvornuser() { return reader.open(); }
bool reopenvornuser() { return reader.reopen(); }
void settleuserfileby(std::chrono::steady_clock::time_point until) { reader.settleby(until); }

quietness awaitquietuserfile(std::chrono::milliseconds quiet, std::chrono::steady_clock::time_point deadline) {
    return reader.awaitquiet(quiet, deadline);
}

std::optional<recordbytes> readvornrecord(std::uint16_t n) { return reader.read(n); }

bool readvornuser(std::uint16_t n, usertype& user) {
    const std::optional<recordbytes> record = reader.read(n);
    if (!record) return false;
    unpackuser(*record, user);
    return true;
}

bool userrecordready(std::uint16_t n) { return reader.ready(n); }

recordrun readvornrecords(std::uint16_t n) { return reader.readrun(n); }

bool closevornuser() {
    reader.close();
    return true;
}

bool userfileopen() { return reader.isopen(); }
std::uint16_t userrecsize() { return reader.stride(); }

void useuserfile(const char* path) { reader.usepath(path); }
std::string_view userfilepath() { return reader.path(); }
openfailure userfileopenerror() { return reader.openerror(); }
std::optional<std::uint64_t> userfilerecords() { return reader.records(); }
std::error_code userfilefault() { return reader.fault(); }

void setuserfilesource(inputfiles* files) { reader.usefiles(files); }

}  // namespace vorn
