// The unpacked user record the programs work with, and the key alphabet.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/shortstring.h"

namespace vorn {

// Key k (0-31) is named by character k + 1.
inline constexpr std::string_view keyletters = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";

inline constexpr std::array<std::uint8_t, 8> bitmasks = {1, 2, 4, 8, 16, 32, 64, 128};

struct usertype {
    shortstring<36> name;
    shortstring<36> city;
    shortstring<21> alias;
    shortstring<15> phone;
    std::uint16_t lastread_ptr = 0;
    std::uint16_t timeremaining = 0;
    shortstring<16> pwd;
    std::uint16_t times = 0;
    std::uint8_t help = 0;
    std::uint8_t video = 0;
    std::uint8_t nulls = 0;
    bool hotkeys = false;
    bool notavail = false;
    bool fsr = false;
    bool nerd = false;
    bool noulist = false;
    bool badlogon = false;
    bool ibmchars = false;
    bool bored = false;
    bool more = false;
    bool configured = false;
    bool cls = false;
    std::uint16_t priv = 0;
    std::uint8_t struct_len = 0;
    std::uint16_t time = 0;
    std::uint16_t delflag = 0;
    std::uint8_t width = 0;
    std::uint8_t len = 0;
    std::uint16_t credit = 0;
    std::uint16_t debit = 0;
    std::uint16_t xp_priv = 0;
    std::int32_t xp_date = 0;  // DOS packed date-time: date word high, time word low
    std::int32_t xp_mins = 0;
    std::uint8_t xp_flag = 0;
    std::int32_t ludate = 0;  // DOS packed date-time
    shortstring<32> keys;     // key letters and blanks, key k at position k
    std::uint8_t lang = 0;
    std::uint8_t def_proto = 0;
    std::int32_t up = 0;
    std::int32_t down = 0;
    std::int32_t downtoday = 0;
    shortstring<10> msg;
    shortstring<10> files;
    std::uint8_t compress = 0;
};

// Declared beside the user record for the board's area overrides; nothing here reads or
// writes one.
struct areaoverride {
    std::uint16_t priv = 0;
    std::int32_t lock = 0;
    std::uint8_t ch = 0;
    std::uint8_t fill = 0;
};

}  // namespace vorn
