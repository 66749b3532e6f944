/*
 * Turns invented users into the bytes of a user file, low byte first on every system. packstored
 * fills a record with the user's filler and then writes each field at its fixed offset, so bytes
 * no field covers keep the filler; buildfile packs each user and fits the record to the stride.
 * Dates, times and key sets go in as plain numbers, encoded beforehand by the helpers here.
 */
#include "invent/invent.h"

#include <fstream>

namespace invent {

namespace {

// Offsets are not checked against the 240 bytes: packstored must keep them in range.
class recordwriter {
public:
    explicit recordwriter(std::uint8_t filler) { bytes.fill(filler); }

    // AB in a field of 10 gives A, B, a NUL and seven bytes of filler.
    void text(std::size_t offset, std::size_t size, std::string_view value) {
        for (std::size_t i = 0; i < size; ++i) {
            if (i < value.size()) {
                bytes[offset + i] = static_cast<std::uint8_t>(value[i]);
            } else {
                bytes[offset + i] = 0;  // the NUL; what follows it stays filler
                break;
            }
        }
    }
    void u8(std::size_t offset, std::uint8_t v) { bytes[offset] = v; }
    void u16(std::size_t offset, std::uint16_t v) {
        bytes[offset] = static_cast<std::uint8_t>(v);
        bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void u32(std::size_t offset, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    // The cast keeps the bit pattern: -3 is stored as FD FF FF FF.
    void i32(std::size_t offset, std::int32_t v) { u32(offset, static_cast<std::uint32_t>(v)); }

    storedbytes bytes;
};

}  // namespace

storedbytes packstored(const storeduser& u) {
    recordwriter w(u.filler);
    w.text(0, 36, u.name);
    w.text(36, 36, u.city);
    w.text(72, 21, u.alias);
    w.text(93, 15, u.phone);
    w.u16(108, u.lastread_ptr);
    w.u16(110, u.timeremaining);
    w.text(112, 16, u.pwd);
    w.u16(128, u.times);
    w.u8(130, u.help);
    w.u8(133, u.video);
    w.u8(134, u.nulls);
    w.u8(135, u.bits);
    w.u16(138, u.bits2);
    w.u16(140, u.priv);
    w.u8(161, u.struct_len);
    w.u16(162, u.time);
    w.u16(164, u.delflag);
    w.u8(174, u.width);
    w.u8(175, u.len);
    w.u16(176, u.credit);
    w.u16(178, u.debit);
    w.u16(180, u.xp_priv);
    w.u16(182, u.xp_date);
    w.u16(184, u.xp_time);
    w.i32(186, u.xp_mins);
    w.u8(190, u.xp_flag);
    w.u16(192, u.ludate);
    w.u16(194, u.lutime);
    w.u32(196, u.xkeys);
    w.u8(200, u.lang);
    w.u8(201, u.def_proto);
    w.i32(202, u.up);
    w.i32(206, u.down);
    w.i32(210, u.downtoday);
    w.text(214, 10, u.msg);
    w.text(224, 10, u.files);
    w.u8(234, u.compress);
    w.i32(236, u.extra);
    return w.bytes;
}

std::string buildfile(const std::vector<storeduser>& users, unsigned strideblocks) {
    const std::size_t length = 20 * std::size_t{strideblocks};
    std::string file;
    file.reserve(users.size() * length);
    for (const storeduser& user : users) {
        const storedbytes record = packstored(user);
        // Nine blocks keep the first 180 bytes; 20 blocks add 160 zeros, not filler.
        std::string slot(length, '\0');
        for (std::size_t i = 0; i < length && i < record.size(); ++i) slot[i] = static_cast<char>(record[i]);
        file += slot;
    }
    return file;
}

// Years run from 1980 to 2107, unchecked. 31 December 1996 is 8192 + 384 + 31 = 8607.
std::uint16_t dosdate(unsigned year, unsigned month, unsigned day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t dostime(unsigned hour, unsigned minute, unsigned second) {
    // Seconds are stored halved, so an odd one is lost: 41 reads back as 40.
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

std::uint32_t keyset(std::string_view letters) {
    constexpr std::string_view alphabet = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";
    std::uint32_t set = 0;
    for (char c : letters) {
        // A letter's position is its bit: 12A gives 0x103. Unknown letters are skipped.
        std::size_t k = alphabet.find(c);
        if (k != std::string_view::npos) set |= 1u << k;
    }
    return set;
}

bool writebytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed first, so that a late write error counts; a failed open also gives false.
    return static_cast<bool>(out.flush());
}

}  // namespace invent
