// The stored user record of USER.BBS: 240 bytes, little-endian, texts NUL-terminated unless
// they fill their array. The file is addressed in 20-byte blocks; a record starts every
// `stride` blocks, the stride being struct_len of record 0 (0 there meaning 9 blocks).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorn {

inline constexpr std::size_t userblocksize = 20;
inline constexpr std::size_t userbufsize = 240;  // 12 blocks
inline constexpr std::uint16_t oldstride = 9;    // the 180-byte records, struct_len 0

struct fieldspan {
    std::size_t offset;
    std::size_t size;
};

// Offsets and sizes of the stored record, in file order.
namespace userbuf {
inline constexpr fieldspan name{0, 36};            // text
inline constexpr fieldspan city{36, 36};           // text
inline constexpr fieldspan alias{72, 21};          // text
inline constexpr fieldspan phone{93, 15};          // text
inline constexpr fieldspan lastread_ptr{108, 2};   // u16, not interpreted
inline constexpr fieldspan timeremaining{110, 2};  // u16
inline constexpr fieldspan pwd{112, 16};           // text
inline constexpr fieldspan times{128, 2};          // u16, number of calls
inline constexpr fieldspan help{130, 1};           // u8, help level code
inline constexpr fieldspan rsvd1{131, 2};          // reserved
inline constexpr fieldspan video{133, 1};          // u8, video mode code
inline constexpr fieldspan nulls{134, 1};          // u8, not interpreted
inline constexpr fieldspan bits{135, 1};           // flag set 1
inline constexpr fieldspan rsvd2{136, 2};          // reserved
inline constexpr fieldspan bits2{138, 2};          // flag set 2, u16; only the low byte used
inline constexpr fieldspan priv{140, 2};           // u16, privilege level
inline constexpr fieldspan rsvd3{142, 19};         // reserved
inline constexpr fieldspan struct_len{161, 1};     // u8, record length in blocks, 0 = 9
inline constexpr fieldspan time{162, 2};           // u16, time today
inline constexpr fieldspan delflag{164, 2};        // u16, not interpreted
inline constexpr fieldspan rsvd4{166, 8};          // reserved
inline constexpr fieldspan width{174, 1};          // u8
inline constexpr fieldspan len{175, 1};            // u8
inline constexpr fieldspan credit{176, 2};         // u16
inline constexpr fieldspan debit{178, 2};          // u16
inline constexpr fieldspan xp_priv{180, 2};        // u16, privilege level
inline constexpr fieldspan xp_date{182, 2};        // DOS date word
inline constexpr fieldspan xp_time{184, 2};        // DOS time word
inline constexpr fieldspan xp_mins{186, 4};        // i32
inline constexpr fieldspan xp_flag{190, 1};        // u8, not interpreted
inline constexpr fieldspan xp_rsvd{191, 1};        // reserved
inline constexpr fieldspan ludate{192, 2};         // DOS date word
inline constexpr fieldspan lutime{194, 2};         // DOS time word
inline constexpr fieldspan xkeys{196, 4};          // key set, bit k = key k
inline constexpr fieldspan lang{200, 1};           // u8
inline constexpr fieldspan def_proto{201, 1};      // u8
inline constexpr fieldspan up{202, 4};             // i32
inline constexpr fieldspan down{206, 4};           // i32
inline constexpr fieldspan downtoday{210, 4};      // i32
inline constexpr fieldspan msg{214, 10};           // text
inline constexpr fieldspan files{224, 10};         // text
inline constexpr fieldspan compress{234, 1};       // u8
inline constexpr fieldspan rsvd5{235, 1};          // reserved
inline constexpr fieldspan extra{236, 4};          // i32, not interpreted

inline constexpr std::array layout = {
    name,  city,   alias,     phone,   lastread_ptr, timeremaining, pwd,        times,   help,     rsvd1,  video,
    nulls, bits,   rsvd2,     bits2,   priv,         rsvd3,         struct_len, time,    delflag,  rsvd4,  width,
    len,   credit, debit,     xp_priv, xp_date,      xp_time,       xp_mins,    xp_flag, xp_rsvd,  ludate, lutime,
    xkeys, lang,   def_proto, up,      down,         downtoday,     msg,        files,   compress, rsvd5,  extra,
};

constexpr bool fieldsfollowoneanother() {
    std::size_t next = 0;
    for (fieldspan field : layout) {
        if (field.offset != next) return false;
        next = field.offset + field.size;
    }
    return next == userbufsize;
}
static_assert(fieldsfollowoneanother(), "the fields must cover the 240 bytes without gap or overlap");
}  // namespace userbuf

// The bytes that determine the stride: record 0 up to and including struct_len.
inline constexpr std::size_t stridebytes = userbuf::struct_len.offset + 1;

struct userbuftype {
    std::array<std::uint8_t, userbufsize> bytes{};
};

using recordbytes = std::span<const std::uint8_t, userbufsize>;

template <fieldspan F>
constexpr std::span<const std::uint8_t, F.size> field(recordbytes record) {
    return record.subspan<F.offset, F.size>();
}

constexpr std::uint8_t load_u8(std::span<const std::uint8_t, 1> b) { return b[0]; }

constexpr std::uint16_t load_le16(std::span<const std::uint8_t, 2> b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

constexpr std::int32_t load_le32s(std::span<const std::uint8_t, 4> b) {
    const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(u);
}

}  // namespace vorn
