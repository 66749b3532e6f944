#include "vornuser/vornuser.h"

#include <algorithm>
#include <array>

#include "platform/os.h"
#include "vornuser/unpack.h"
#include "vornuser/userfilesource.h"

namespace vorn {

namespace {

struct userfilestate {
    readfiles* files = nullptr;
    const char* path = nullptr;  // nullptr: userfilename
    filehandle userfile = -1;
    bool userfileopen = false;
    std::uint16_t userrecsize = 0;
    std::error_code openerror;
};

userfilestate state;

readfiles& source() { return state.files ? *state.files : osreadfiles(); }

std::uint16_t stridefrom(std::uint8_t struct_len) { return struct_len == 0 ? oldstride : struct_len; }

// The length of a record in the file, and how many of its bytes are read: all 240 stored
// bytes, or as far as a record of a short stride goes, so that the bytes of the following
// user never stand in for the missing fields.
std::size_t recordlength() { return std::size_t{userblocksize} * state.userrecsize; }
std::size_t recordwanted() { return std::min(recordlength(), userbufsize); }
std::uint64_t recordoffset(std::uint32_t n) { return std::uint64_t{recordlength()} * n; }

bool determinestride(filehandle handle) {
    userbuftype record0;
    const std::span<std::uint8_t> wanted(record0.bytes.data(), stridebytes);
    const ioresult result = source().readat(handle, 0, wanted);
    if (result.error || result.count != wanted.size()) return false;
    state.userrecsize = stridefrom(record0.bytes[userbuf::struct_len.offset]);
    return true;
}

bool openuserfile() {
    filehandle handle = -1;
    // userfilename views a whole string literal, so its data is NUL-terminated.
    state.openerror = source().open(state.path ? state.path : userfilename.data(), handle);
    if (state.openerror) return state.userfileopen = false;
    if (state.userrecsize == 0 && !determinestride(handle)) {
        source().close(handle);
        state.openerror = platformerror::userfile_too_short;
        return state.userfileopen = false;
    }
    state.userfile = handle;
    return state.userfileopen = true;
}

// Reads record n whole into record; false when its bytes are not all there.
bool readrecord(std::uint32_t n, std::span<std::uint8_t> record) {
    const ioresult result = source().readat(state.userfile, recordoffset(n), record);
    return !result.error && result.count == record.size();
}

// ---- Reading ahead ---------------------------------------------------------------------------

constexpr std::size_t blocksize = 64 * 1024;
// How often a record that changes between two reads is read again before the last read
// stands: a board rewrites a record in one write, so two reads in a row agree at once after it.
constexpr int maxrereads = 8;

// Whole records of the open file from user `first` on, and the second read that checks them.
struct recordblock {
    std::array<std::uint8_t, blocksize> bytes;
    std::array<std::uint8_t, blocksize> check;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};
recordblock block;

// The records a read of got bytes from a record boundary holds whole.
std::uint32_t wholerecords(std::size_t got, std::uint32_t most) {
    const std::size_t length = recordlength(), wanted = recordwanted();
    if (got < wanted) return 0;
    return std::min<std::uint32_t>(most, static_cast<std::uint32_t>((got - wanted) / length + 1));
}

// Reads record n on its own until two reads in a row agree, the last read ending in record.
// False when the record is no longer whole.
bool settle(std::uint32_t n, std::span<std::uint8_t> record) {
    std::array<std::uint8_t, userbufsize> again;
    const std::span<std::uint8_t> reread(again.data(), record.size());
    for (int attempt = 0; attempt < maxrereads; ++attempt) {
        if (!readrecord(n, reread)) return false;
        const bool agree = std::equal(reread.begin(), reread.end(), record.begin());
        std::copy(reread.begin(), reread.end(), record.begin());
        if (agree) return true;
    }
    return true;
}

// Reads the block of records from user first on, twice, and keeps the records both reads
// deliver whole and alike, settling those that differ. False when not even record first is
// whole.
bool readblock(std::uint32_t first) {
    const std::size_t length = recordlength(), wanted = recordwanted();
    const auto most = static_cast<std::uint32_t>(blocksize / length);
    const std::size_t span = std::size_t{most} * length;
    block.count = 0;
    const ioresult read = source().readat(state.userfile, recordoffset(first), {block.bytes.data(), span});
    if (read.error) return false;
    const ioresult check = source().readat(state.userfile, recordoffset(first), {block.check.data(), span});
    if (check.error) return false;

    std::uint32_t count = std::min(wholerecords(read.count, most), wholerecords(check.count, most));
    if (!std::equal(block.bytes.begin(), block.bytes.begin() + static_cast<std::ptrdiff_t>(count * length),
                    block.check.begin())) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::span<std::uint8_t> record(block.bytes.data() + i * length, wanted);
            const std::span<const std::uint8_t> checked(block.check.data() + i * length, wanted);
            if (std::equal(record.begin(), record.end(), checked.begin())) continue;
            std::copy(checked.begin(), checked.end(), record.begin());
            if (!settle(first + i, record)) {
                count = i;
                break;
            }
        }
    }
    block.first = first;
    block.count = count;
    return count > 0;
}

// A record of a short stride, with zeros where its stored bytes would go on.
userbuftype padded;

recordbytes aswhole(const std::uint8_t* record) {
    if (recordlength() >= userbufsize) return recordbytes(record, userbufsize);
    const std::size_t wanted = recordwanted();
    std::copy_n(record, wanted, padded.bytes.begin());
    std::fill(padded.bytes.begin() + static_cast<std::ptrdiff_t>(wanted), padded.bytes.end(), std::uint8_t{0});
    return padded.bytes;
}

std::optional<recordbytes> recordfromblock(std::uint16_t n) {
    if (n < block.first || n >= block.first + block.count) {
        if (!readblock(n)) return std::nullopt;
    }
    return aswhole(block.bytes.data() + std::size_t{n - block.first} * recordlength());
}

// One read of one record, for a single read while the file is closed.
userbuftype single;

std::optional<recordbytes> recordalone(std::uint16_t n) {
    openvornuser();
    if (!state.userfileopen) return std::nullopt;
    const bool whole = readrecord(n, {single.bytes.data(), recordwanted()});
    closevornuser();
    if (!whole) return std::nullopt;
    return aswhole(single.bytes.data());
}

}  // namespace

void vornuserstartup() {
    closevornuser();
    userfilestate fresh;
    fresh.files = state.files;
    fresh.path = state.path;
    state = fresh;
}

bool openvornuser() { return state.userfileopen || openuserfile(); }

std::optional<recordbytes> readvornrecord(std::uint16_t n) {
    return state.userfileopen ? recordfromblock(n) : recordalone(n);
}

bool readvornuser(std::uint16_t n, usertype& user) {
    const std::optional<recordbytes> record = readvornrecord(n);
    if (!record) return false;
    unpackuser(*record, user);
    return true;
}

bool closevornuser() {
    if (state.userfileopen) {
        source().close(state.userfile);
        state.userfile = -1;
        state.userfileopen = false;
    }
    block.count = 0;
    return true;
}

bool userfileopen() { return state.userfileopen; }
std::uint16_t userrecsize() { return state.userrecsize; }

void useuserfile(const char* path) {
    closevornuser();
    state.path = path;
}

std::string_view userfilepath() { return state.path ? std::string_view(state.path) : userfilename; }

std::error_code userfileopenerror() { return state.openerror; }

std::optional<std::uint64_t> userfilerecords() {
    if (!state.userfileopen) return std::nullopt;
    const std::optional<std::uint64_t> size = source().size(state.userfile);
    if (!size) return std::nullopt;
    if (*size < recordwanted()) return 0;
    return (*size - recordwanted()) / recordlength() + 1;
}

void setuserfilesource(readfiles* files) {
    closevornuser();
    state.files = files;
}

}  // namespace vorn
