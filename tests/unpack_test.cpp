// Unpacking the stored record: every field from its own offset, texts bounded by their arrays,
// flags, keys and stamps. The records are literal bytes at hand-written offsets.
#include <gtest/gtest.h>

#include <cstring>

#include "vornuser/unpack.h"

namespace vorn {
namespace {

struct rawrecord {
    userbuftype buffer;

    void put(std::size_t offset, std::string_view bytes) {
        std::memcpy(buffer.bytes.data() + offset, bytes.data(), bytes.size());
    }
    void put8(std::size_t offset, std::uint8_t v) { buffer.bytes[offset] = v; }
    void put16(std::size_t offset, std::uint16_t v) {
        put8(offset, static_cast<std::uint8_t>(v));
        put8(offset + 1, static_cast<std::uint8_t>(v >> 8));
    }
    void put32(std::size_t offset, std::uint32_t v) {
        put16(offset, static_cast<std::uint16_t>(v));
        put16(offset + 2, static_cast<std::uint16_t>(v >> 16));
    }
    usertype unpack() const {
        usertype user;
        unpackuser(buffer.bytes, user);
        return user;
    }
};

TEST(Unpack, EveryFieldFromItsOffset) {
    rawrecord r;
    r.buffer.bytes.fill(0xEE);  // reserved bytes and the bytes after each NUL are noise
    r.put(0, std::string_view("ADA\0", 4));
    r.put(36, std::string_view("OLDTOWN\0", 8));
    r.put(72, std::string_view("ACE\0", 4));
    r.put(93, std::string_view("555-0001\0", 9));
    r.put16(108, 0x1234);  // lastread_ptr
    r.put16(110, 90);      // timeremaining
    r.put(112, std::string_view("PW\0", 3));
    r.put16(128, 65535);       // times: unsigned, the whole word
    r.put8(130, 4);            // help
    r.put8(133, 2);            // video
    r.put8(134, 9);            // nulls
    r.put8(135, 0);            // bits
    r.put16(138, 0);           // bits2
    r.put16(140, 0xFFFE);      // priv
    r.put8(161, 12);           // struct_len
    r.put16(162, 33);          // time
    r.put16(164, 0xABCD);      // delflag
    r.put8(174, 80);           // width
    r.put8(175, 24);           // len
    r.put16(176, 300);         // credit
    r.put16(178, 301);         // debit
    r.put16(180, 5);           // xp_priv
    r.put16(182, 0x2F9F);      // xp_date: 1980+23 = 2003, month 12, day 31
    r.put16(184, 0x5C0A);      // xp_time: 11:32:20
    r.put32(186, 0xFFFFFFF6);  // xp_mins = -10
    r.put8(190, 7);            // xp_flag
    r.put16(192, 0x1ECC);      // ludate: 1995-06-12
    r.put16(194, 0x0000);      // lutime
    r.put32(196, 0);           // xkeys
    r.put8(200, 1);            // lang
    r.put8(201, 3);            // def_proto
    r.put32(202, 0x80000000);  // up = INT32_MIN
    r.put32(206, 20480);       // down
    r.put32(210, 0xFFFFFFFF);  // downtoday = -1
    r.put(214, std::string_view("MAIN\0", 5));
    r.put(224, std::string_view("FILES\0", 6));
    r.put8(234, 2);  // compress

    const usertype u = r.unpack();
    EXPECT_EQ(u.name, "ADA");
    EXPECT_EQ(u.city, "OLDTOWN");
    EXPECT_EQ(u.alias, "ACE");
    EXPECT_EQ(u.phone, "555-0001");
    EXPECT_EQ(u.lastread_ptr, 0x1234);
    EXPECT_EQ(u.timeremaining, 90);
    EXPECT_EQ(u.pwd, "PW");
    EXPECT_EQ(u.times, 65535);
    EXPECT_EQ(u.help, 4);
    EXPECT_EQ(u.video, 2);
    EXPECT_EQ(u.nulls, 9);
    EXPECT_EQ(u.priv, 0xFFFE);
    EXPECT_EQ(u.struct_len, 12);
    EXPECT_EQ(u.time, 33);
    EXPECT_EQ(u.delflag, 0xABCD);
    EXPECT_EQ(u.width, 80);
    EXPECT_EQ(u.len, 24);
    EXPECT_EQ(u.credit, 300);
    EXPECT_EQ(u.debit, 301);
    EXPECT_EQ(u.xp_priv, 5);
    EXPECT_EQ(static_cast<std::uint32_t>(u.xp_date), 0x2F9F5C0Au);
    EXPECT_EQ(u.xp_mins, -10);
    EXPECT_EQ(u.xp_flag, 7);
    EXPECT_EQ(static_cast<std::uint32_t>(u.ludate), 0x1ECC0000u);
    EXPECT_EQ(u.keys, std::string(32, ' '));
    EXPECT_EQ(u.lang, 1);
    EXPECT_EQ(u.def_proto, 3);
    EXPECT_EQ(u.up, INT32_MIN);
    EXPECT_EQ(u.down, 20480);
    EXPECT_EQ(u.downtoday, -1);
    EXPECT_EQ(u.msg, "MAIN");
    EXPECT_EQ(u.files, "FILES");
    EXPECT_EQ(u.compress, 2);
}

TEST(Unpack, TextsStopAtNulOrTheirArray) {
    rawrecord r;
    r.put(0, std::string(36, 'N'));                  // a full name: no NUL, all 36 taken
    r.put(36, std::string(36, 'C'));                 // the city right after: must not run on into it
    r.put(72, std::string_view("\0XYZ", 4));         // alias starts with NUL: empty
    r.put(93, std::string_view("\x80\xFF\x01", 3));  // bytes 1-255 are taken as they are
    r.put(214, std::string(10, 'M'));
    r.put(224, std::string(10, 'F'));
    r.put8(234, 'Z');  // compress: must not be read as part of files
    const usertype u = r.unpack();
    EXPECT_EQ(u.name, std::string(36, 'N'));
    EXPECT_EQ(u.city, std::string(36, 'C'));
    EXPECT_EQ(u.alias, "");
    EXPECT_EQ(u.phone, "\x80\xFF\x01");
    EXPECT_EQ(u.msg, std::string(10, 'M'));
    EXPECT_EQ(u.files, std::string(10, 'F'));
}

TEST(Unpack, FlagsTakeOnlyTheirBits) {
    struct Case {
        std::uint8_t bits;
        std::uint16_t bits2;
        std::array<bool, 11> flags;  // hotkeys notavail fsr nerd noulist badlogon ibmchars bored more configured cls
    };
    const Case cases[] = {
        {0xFF, 0x0000, {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {0xE0, 0xFF24, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // only the unused bits set
        {0x00, 0x00DB, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {0x05, 0x0041, {1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        rawrecord r;
        r.put8(135, c.bits);
        r.put16(138, c.bits2);
        const usertype u = r.unpack();
        const std::array<bool, 11> got = {u.hotkeys,  u.notavail, u.fsr,  u.nerd,       u.noulist, u.badlogon,
                                          u.ibmchars, u.bored,    u.more, u.configured, u.cls};
        EXPECT_EQ(got, c.flags) << "bits " << int(c.bits) << " bits2 " << c.bits2;
    }
}

TEST(Unpack, KeySetBecomesLettersAndBlanks) {
    struct Case {
        std::uint32_t xkeys;  // as stored, little-endian from byte 196
        std::string keys;
    };
    const Case cases[] = {
        {0x00000001, "1" + std::string(31, ' ')},
        {0x80000000, std::string(31, ' ') + "X"},
        {0x80000001, "1" + std::string(30, ' ') + "X"},
        {0xFFFFFFFF, "12345678ABCDEFGHIJKLMNOPQRSTUVWX"},
        {0x00000000, std::string(32, ' ')},
        {0x00000103, "12      A" + std::string(23, ' ')},  // keys 1, 2 and A
    };
    for (const Case& c : cases) {
        rawrecord r;
        r.put32(196, c.xkeys);
        EXPECT_EQ(r.unpack().keys, c.keys) << std::hex << c.xkeys;
    }
}

TEST(Unpack, StampWithTopBitSetIsNegativeButKeepsItsBits) {
    rawrecord r;
    r.put16(192, 0xFFFF);
    r.put16(194, 0x0001);
    EXPECT_EQ(static_cast<std::uint32_t>(r.unpack().ludate), 0xFFFF0001u);
    EXPECT_LT(r.unpack().ludate, 0);
}

TEST(Unpack, TestBitAndAsciizToStr) {
    const std::uint8_t bytes[] = {0x01, 0x00, 0x00, 0x80};
    EXPECT_TRUE(testbit(bytes, 0));
    EXPECT_FALSE(testbit(bytes, 1));
    EXPECT_TRUE(testbit(bytes, 31));
    EXPECT_FALSE(testbit(bytes, 30));
    const std::uint8_t text[] = {'A', 'B', 'C', 0, 'D'};
    EXPECT_EQ((asciiztostr<5>(text, 5)), "ABC");
    EXPECT_EQ((asciiztostr<5>(text, 2)), "AB");
}

}  // namespace
}  // namespace vorn
