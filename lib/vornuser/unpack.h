// Unpacking a stored record into a usertype, and the two helpers it is built from.
#pragma once

#include <cstdint>
#include <span>

#include "userbuf.h"
#include "usertype.h"

namespace vorn {

// The text of a NUL-terminated byte array: bytes up to the first NUL, at most limit of them.
// Every byte from 1 to 255 is taken as it is.
template <std::size_t Capacity>
shortstring<Capacity> asciiztostr(std::span<const std::uint8_t> source, std::uint8_t limit) {
    shortstring<Capacity> text;
    for (std::uint8_t byte : source) {
        if (byte == 0 || text.size() == limit) break;
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

// Bit k of a bit set stored as bytes: bit k mod 8 of byte k div 8. k must lie inside bytes.
bool testbit(std::span<const std::uint8_t> bytes, std::uint8_t k);

// Fills user from the 240 stored bytes, every field from its own offset.
void unpackuser(const userbuftype& buffer, usertype& user);

}  // namespace vorn
