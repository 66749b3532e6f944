// A stored user read where it lies: each field decoded from its own offset of the 240 bytes
// when it is asked for, nothing copied first. The exports format their rows from it, so that
// a scan reads each field of a record once, from the block it was read into.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/textscan.h"
#include "vornuser/userbuf.h"
#include "vornuser/usertype.h"

namespace vorn {

// A text field in place: its Size bytes, of which the text is those before the first NUL (all
// of them when there is none), and Room bytes in all that may be read from its start (the field
// and what follows it in the record). Every byte from 1 to 255 is taken as it is. Nothing is
// looked at until asked: a writer that scans the text for bytes of its own (scan) learns its
// length in the same pass.
template <std::size_t Size, std::size_t Room = Size>
class storedtext {
public:
    static_assert(Room >= Size);
    static constexpr std::size_t capacity = Size;

    explicit storedtext(std::span<const std::uint8_t, Room> bytes)
        : bytes_(reinterpret_cast<const char*>(bytes.data())) {}

    std::size_t size() const { return textlength<Size, Room>(bytes_); }
    bool empty() const { return bytes_[0] == '\0'; }
    std::string_view view() const { return {bytes_, size()}; }
    // The text's length, and whether marks marks a byte of it, in one pass (see scantext).
    template <typename Marks>
    textscan scan(Marks marks) const {
        return scantext<Size, Room>(bytes_, marks);
    }
    // All Size bytes of the field, of which the first size() are the text: for a copy of a known
    // size.
    std::span<const char, Size> storage() const { return std::span<const char, Size>(bytes_, Size); }

private:
    const char* bytes_;
};

// The text field F of a record, with the rest of the record as its room.
template <fieldspan F>
using fieldtext = storedtext<F.size, userbufsize - F.offset>;

// For each byte i of the key set and each value of it, the eight characters of keys 8i to
// 8i + 7: the key's letter where its bit is on, else a blank. Four lookups instead of 32 bit
// tests.
inline constexpr auto keypatterns = [] {
    std::array<std::array<std::array<char, 8>, 256>, 4> table{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t value = 0; value < 256; ++value)
            for (std::size_t bit = 0; bit < 8; ++bit)
                table[i][value][bit] = (value & bitmasks[bit]) ? keyletters[8 * i + bit] : ' ';
    return table;
}();

// A DOS date word and its time word as one packed date-time, date in the high half.
constexpr std::int32_t packedstamp(std::uint16_t date, std::uint16_t time) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time);
}

class storeduser {
public:
    explicit storeduser(recordbytes record) : record_(record) {}

    fieldtext<userbuf::name> name() const { return text<userbuf::name>(); }
    fieldtext<userbuf::city> city() const { return text<userbuf::city>(); }
    fieldtext<userbuf::alias> alias() const { return text<userbuf::alias>(); }
    fieldtext<userbuf::phone> phone() const { return text<userbuf::phone>(); }
    fieldtext<userbuf::msg> msg() const { return text<userbuf::msg>(); }
    fieldtext<userbuf::files> files() const { return text<userbuf::files>(); }

    std::uint16_t times() const { return load_le16(field<userbuf::times>(record_)); }
    std::uint8_t help() const { return load_u8(field<userbuf::help>(record_)); }
    std::uint8_t video() const { return load_u8(field<userbuf::video>(record_)); }
    std::uint16_t priv() const { return load_le16(field<userbuf::priv>(record_)); }
    std::uint16_t delflag() const { return load_le16(field<userbuf::delflag>(record_)); }
    std::uint8_t width() const { return load_u8(field<userbuf::width>(record_)); }
    std::uint8_t len() const { return load_u8(field<userbuf::len>(record_)); }
    std::uint16_t credit() const { return load_le16(field<userbuf::credit>(record_)); }
    std::uint16_t debit() const { return load_le16(field<userbuf::debit>(record_)); }
    std::uint16_t xp_priv() const { return load_le16(field<userbuf::xp_priv>(record_)); }
    std::int32_t xp_mins() const { return load_le32s(field<userbuf::xp_mins>(record_)); }
    std::uint8_t xp_flag() const { return load_u8(field<userbuf::xp_flag>(record_)); }
    std::uint8_t lang() const { return load_u8(field<userbuf::lang>(record_)); }
    std::uint8_t def_proto() const { return load_u8(field<userbuf::def_proto>(record_)); }
    std::int32_t up() const { return load_le32s(field<userbuf::up>(record_)); }
    std::int32_t down() const { return load_le32s(field<userbuf::down>(record_)); }
    std::uint8_t compress() const { return load_u8(field<userbuf::compress>(record_)); }

    // The two stamps as packed date-times.
    std::int32_t xp_date() const {
        return packedstamp(load_le16(field<userbuf::xp_date>(record_)), load_le16(field<userbuf::xp_time>(record_)));
    }
    std::int32_t ludate() const {
        return packedstamp(load_le16(field<userbuf::ludate>(record_)), load_le16(field<userbuf::lutime>(record_)));
    }

    // The flags: bits 0-4 of the first set; bits 0, 1, 3, 4, 6 and 7 of the second's low byte.
    bool hotkeys() const { return bit<userbuf::bits>(0); }
    bool notavail() const { return bit<userbuf::bits>(1); }
    bool fsr() const { return bit<userbuf::bits>(2); }
    bool nerd() const { return bit<userbuf::bits>(3); }
    bool noulist() const { return bit<userbuf::bits>(4); }
    bool badlogon() const { return bit<userbuf::bits2>(0); }
    bool ibmchars() const { return bit<userbuf::bits2>(1); }
    bool bored() const { return bit<userbuf::bits2>(3); }
    bool more() const { return bit<userbuf::bits2>(4); }
    bool configured() const { return bit<userbuf::bits2>(6); }
    bool cls() const { return bit<userbuf::bits2>(7); }

    // The key set: bit k of byte k div 8 for key k.
    std::span<const std::uint8_t, 4> keyset() const { return field<userbuf::xkeys>(record_); }

private:
    template <fieldspan F>
    fieldtext<F> text() const {
        return fieldtext<F>(record_.subspan<F.offset>());
    }
    template <fieldspan F>
    bool bit(unsigned k) const {
        return (record_[F.offset] & bitmasks[k]) != 0;
    }

    recordbytes record_;
};

}  // namespace vorn
