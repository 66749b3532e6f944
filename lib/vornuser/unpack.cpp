/*
 * Decodes a stored 240-byte record into native values. Each field is cut out by its compile-time
 * offset and size, then goes through the text, little-endian number, bit or key set conversion its
 * type needs. The code keeps no state and reads no file: callers pass a whole record, already
 * padded where the stored one is shorter.
 */
#include "vornuser/unpack.h"

#include <algorithm>

#include "base/shortbytes.h"
#include "vornuser/storeduser.h"

namespace vorn {

namespace {

template <fieldspan F, std::size_t Capacity>
void unpacktext(recordbytes record, shortstring<Capacity>& target) {
    // Catches a field paired with a string of another size, such as alias (21) with phone (15),
    // but not name with city, both 36.
    static_assert(F.size == Capacity, "a text field unpacks into a string of its own size");
    const auto bytes = field<F>(record);
    target.assignprefix(reinterpret_cast<const char*>(bytes.data()), firstzero<F.size>(bytes.data()));
}

// Key k's letter at position k when bit k of the set is on, else a blank; the same as testing
// the 32 bits one by one, a byte at a time.
void keystring(std::span<const std::uint8_t, 4> keyset, shortstring<32>& keys) {
    char letters[32];
    // Byte i fills positions 8 * i to 8 * i + 7, so bit 2 of byte 1 decides position 10, key
    // letter C.
    for (std::size_t i = 0; i < 4; ++i) std::copy_n(keypatterns[i][keyset[i]].data(), 8, letters + 8 * i);
    keys.assignprefix(letters, sizeof letters);
}

}  // namespace

// For k = 10 this tests byte 1 with mask 4; k is not checked against the length.
bool testbit(std::span<const std::uint8_t> bytes, std::uint8_t k) { return (bytes[k >> 3] & bitmasks[k & 7]) != 0; }

shortstring<userbuf::name.size> unpackname(recordbytes record) {
    shortstring<userbuf::name.size> name;
    unpacktext<userbuf::name>(record, name);
    return name;
}

// Assigns every member of user, so one object can be reused for record after record.
void unpackuser(recordbytes rec, usertype& user) {
    namespace f = userbuf;

    unpacktext<f::name>(rec, user.name);
    unpacktext<f::city>(rec, user.city);
    unpacktext<f::alias>(rec, user.alias);
    unpacktext<f::phone>(rec, user.phone);
    user.lastread_ptr = load_le16(field<f::lastread_ptr>(rec));
    user.timeremaining = load_le16(field<f::timeremaining>(rec));
    unpacktext<f::pwd>(rec, user.pwd);
    user.times = load_le16(field<f::times>(rec));
    user.help = load_u8(field<f::help>(rec));
    user.video = load_u8(field<f::video>(rec));
    user.nulls = load_u8(field<f::nulls>(rec));

    const auto bits = field<f::bits>(rec);
    user.hotkeys = testbit(bits, 0);
    user.notavail = testbit(bits, 1);
    user.fsr = testbit(bits, 2);
    user.nerd = testbit(bits, 3);
    user.noulist = testbit(bits, 4);

    // Bits 2 and 5 are not carried over into user.
    const auto bits2 = field<f::bits2>(rec);
    user.badlogon = testbit(bits2, 0);
    user.ibmchars = testbit(bits2, 1);
    user.bored = testbit(bits2, 3);
    user.more = testbit(bits2, 4);
    user.configured = testbit(bits2, 6);
    user.cls = testbit(bits2, 7);

    user.priv = load_le16(field<f::priv>(rec));
    // Kept as stored: 0 is not turned into 9 here.
    user.struct_len = load_u8(field<f::struct_len>(rec));
    user.time = load_le16(field<f::time>(rec));
    user.delflag = load_le16(field<f::delflag>(rec));
    user.width = load_u8(field<f::width>(rec));
    user.len = load_u8(field<f::len>(rec));
    user.credit = load_le16(field<f::credit>(rec));
    user.debit = load_le16(field<f::debit>(rec));
    // A 9-block record ends at byte 180, so from here on its fields decode from the reader's zero
    // padding.
    user.xp_priv = load_le16(field<f::xp_priv>(rec));
    // Date first, then time: both are 16-bit words, so swapping them would still compile.
    user.xp_date = packedstamp(load_le16(field<f::xp_date>(rec)), load_le16(field<f::xp_time>(rec)));
    user.xp_mins = load_le32s(field<f::xp_mins>(rec));
    user.xp_flag = load_u8(field<f::xp_flag>(rec));
    user.ludate = packedstamp(load_le16(field<f::ludate>(rec)), load_le16(field<f::lutime>(rec)));
    keystring(field<f::xkeys>(rec), user.keys);
    user.lang = load_u8(field<f::lang>(rec));
    user.def_proto = load_u8(field<f::def_proto>(rec));
    user.up = load_le32s(field<f::up>(rec));
    user.down = load_le32s(field<f::down>(rec));
    user.downtoday = load_le32s(field<f::downtoday>(rec));
    unpacktext<f::msg>(rec, user.msg);
    unpacktext<f::files>(rec, user.files);
    user.compress = load_u8(field<f::compress>(rec));
}

}  // namespace vorn
