// Invented data shared by several tests: the made-up user whose export line is known
// character for character, and random bytes for files no board would write.
#pragma once

#include <cstdint>
#include <string>

#include "userbuild.h"

namespace vorntest {

// SAMPLE USER of RIVER CITY, ST: help REGULAR, video ANSI, hotkeys, fsr, ibmchars, more,
// configured and cls on, NORMAL on both levels, expiring 31 December 1996, last on 12 June
// 1995, keys 1, 2 and A.
inline vornbuild::storeduser exampleuser(const std::string& name = "SAMPLE USER") {
    vornbuild::storeduser u;
    u.name = name;
    u.city = "RIVER CITY, ST";
    u.alias = "SAMPLER";
    u.phone = "555-0100";
    u.pwd = "NEVERSHOWN";
    u.times = 42;
    u.help = 4;
    u.video = 1;
    u.bits = 0x01 | 0x04;
    u.bits2 = 0x02 | 0x10 | 0x40 | 0x80;
    u.priv = 2;
    u.xp_priv = 2;
    u.width = 80;
    u.len = 24;
    u.xp_date = vornbuild::dosdate(1996, 12, 31);
    u.xp_time = vornbuild::dostime(13, 45, 0);  // the time never shows in the export
    u.ludate = vornbuild::dosdate(1995, 6, 12);
    u.xkeys = vornbuild::keyset("12A");
    u.up = 1024;
    u.down = 20480;
    u.msg = "1";
    u.files = "1";
    return u;
}

// The example user's export line, 200 characters, without its line end.
inline const std::string exampleline =
    "\"SAMPLE USER\",\"RIVER CITY, ST\",\"SAMPLER\",\"555-0100\",\"\",42,REGULAR,ANSI,Y,N,Y,N,N,N,Y,N,Y,Y,Y,"
    "NORMAL,0,80,24,0,0,NORMAL,19961231,0,0,19950612,\"12      A                       \",0,0,1024,20480,"
    "\"1\",\"1\",0";

// size bytes from a small linear congruential generator.
inline std::string randombytes(std::size_t size, std::uint32_t& state) {
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

}  // namespace vorntest
