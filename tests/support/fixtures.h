// Invented data shared by several tests: the export line of the example user (userbuild.h),
// random bytes for files no board would write, and user files that cannot be read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "programrun.h"
#include "userbuild.h"

namespace vorntest {

using vornbuild::exampleuser;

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

// Puts USER.BBS into dir: these bytes, or a directory of that name for "dir", or nothing at
// all for "missing".
inline void placeuserfile(const tempdir& dir, const std::string& bytes) {
    if (bytes == "dir") {
        std::filesystem::create_directory(dir.file("USER.BBS"));
    } else if (bytes != "missing") {
        dir.write("USER.BBS", bytes);
    }
}

}  // namespace vorntest
