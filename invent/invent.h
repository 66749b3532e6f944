// Builds stored user records and whole user files from invented data, for the tests, the
// benchmark, the fuzzing seeds and the bundled sample. It keeps its own table of offsets,
// written apart from the reader's, so a slip in either shows up as a test failure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace invent {

struct storeduser {
    // Raw bytes of the texts; a text as long as its array is stored without a NUL, a longer
    // one is cut to the array.
    std::string name, city, alias, phone, pwd, msg, files;
    std::uint16_t lastread_ptr = 0, timeremaining = 0, times = 0;
    std::uint8_t help = 0, video = 0, nulls = 0, bits = 0;
    std::uint16_t bits2 = 0, priv = 0;
    std::uint8_t struct_len = 12;
    std::uint16_t time = 0, delflag = 0;
    std::uint8_t width = 0, len = 0;
    std::uint16_t credit = 0, debit = 0, xp_priv = 0;
    std::uint16_t xp_date = 0, xp_time = 0;
    std::int32_t xp_mins = 0;
    std::uint8_t xp_flag = 0;
    std::uint16_t ludate = 0, lutime = 0;
    std::uint32_t xkeys = 0;
    std::uint8_t lang = 0, def_proto = 0;
    std::int32_t up = 0, down = 0, downtoday = 0;
    std::uint8_t compress = 0;
    std::int32_t extra = 0;
    // Bytes written into the reserved fields and after each text's NUL, to show that the
    // reader ignores them.
    std::uint8_t filler = 0;
};

using storedbytes = std::array<std::uint8_t, 240>;

storedbytes packstored(const storeduser& user);

// A user file: each record packed, then cut or zero-padded to 20 x stride bytes.
std::string buildfile(const std::vector<storeduser>& users, unsigned strideblocks);

std::uint16_t dosdate(unsigned year, unsigned month, unsigned day);
std::uint16_t dostime(unsigned hour, unsigned minute, unsigned second);
// The key set holding the given key letters ("12345678ABCDEFGHIJKLMNOPQRSTUVWX").
std::uint32_t keyset(std::string_view letters);

// A varied invented user, different for each seed.
storeduser inventuser(std::uint32_t seed);

// A user file of the invented users 0 to users - 1.
std::string inventedfile(std::uint32_t users, unsigned strideblocks = 12);

// User number of a board like a real one, made from seed: names of many lands in the code
// page's accented letters, the sysop first and a few helpers, most callers at the levels of new
// and regular callers, calls and transfers skewed as a board's are, last logons many lately and
// fewer further back. The same seed and number give the same user on every system.
storeduser boarduser(std::uint32_t seed, std::uint32_t number);

// A user file of such a board's users 0 to users - 1.
std::string boardfile(std::uint32_t users, std::uint32_t seed);

// SAMPLE USER of RIVER CITY, ST, or another name: help REGULAR, video ANSI, hotkeys, fsr,
// ibmchars, more, configured and cls on, NORMAL on both levels, expiring 31 December 1996,
// last on 12 June 1995, keys 1, 2 and A. Its export line is known character for character.
storeduser exampleuser(const std::string& name = "SAMPLE USER");

// The users of the bundled sample file.
std::vector<storeduser> sampleusers();

bool writebytes(const std::string& path, std::string_view bytes);

}  // namespace invent
