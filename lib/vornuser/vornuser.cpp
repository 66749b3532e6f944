#include "vornuser/vornuser.h"

#include <algorithm>

#include "platform/os.h"
#include "vornuser/unpack.h"
#include "vornuser/userbuf.h"
#include "vornuser/userfilesource.h"

namespace vorn {

namespace {

struct userfilestate {
    readfiles* files = nullptr;
    filehandle userfile = -1;
    bool userfileopen = false;
    std::uint16_t userrecsize = 0;
};

userfilestate state;

readfiles& source() { return state.files ? *state.files : osreadfiles(); }

std::uint16_t stridefrom(std::uint8_t struct_len) { return struct_len == 0 ? oldstride : struct_len; }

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
    if (source().open(userfilename.data(), handle)) return state.userfileopen = false;
    if (state.userrecsize == 0 && !determinestride(handle)) {
        source().close(handle);
        return state.userfileopen = false;
    }
    state.userfile = handle;
    return state.userfileopen = true;
}

}  // namespace

void vornuserstartup() {
    closevornuser();
    state = userfilestate{state.files};
}

bool openvornuser() { return state.userfileopen || openuserfile(); }

bool readvornuser(std::uint16_t n, usertype& user) {
    const bool wasopen = state.userfileopen;
    if (!wasopen) openvornuser();

    bool read = false;
    if (state.userfileopen) {
        // Records shorter than 240 bytes (strides below 12) are read only as far as they go,
        // so the bytes of the following user never stand in for the missing fields.
        const std::size_t recordlength = std::size_t{userblocksize} * state.userrecsize;
        const std::size_t wanted = std::min(recordlength, userbufsize);
        const std::uint64_t offset = std::uint64_t{recordlength} * n;

        userbuftype buffer;
        const ioresult result = source().readat(state.userfile, offset, {buffer.bytes.data(), wanted});
        if (!result.error && result.count == wanted) {
            unpackuser(buffer, user);
            read = true;
        }
        if (!wasopen) closevornuser();
    }
    return read;
}

bool closevornuser() {
    if (state.userfileopen) {
        source().close(state.userfile);
        state.userfile = -1;
        state.userfileopen = false;
    }
    return true;
}

bool userfileopen() { return state.userfileopen; }
std::uint16_t userrecsize() { return state.userrecsize; }

void setuserfilesource(readfiles* files) {
    closevornuser();
    state.files = files;
}

}  // namespace vorn
