// Unpacking a stored record into a usertype, and the two helpers it is built from.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "vornuser/userbuf.h"
#include "vornuser/usertype.h"

namespace vorn {

// The text of a NUL-terminated byte array: bytes up to the first NUL, at most limit of them.
// Every byte from 1 to 255 is taken as it is.
inline std::string_view asciiz(std::span<const std::uint8_t> source, std::size_t limit) {
    const std::size_t bound = source.size() < limit ? source.size() : limit;
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(source.data(), 0, bound));
    const std::size_t length = nul ? static_cast<std::size_t>(nul - source.data()) : bound;
    return {reinterpret_cast<const char*>(source.data()), length};
}

template <std::size_t Capacity>
shortstring<Capacity> asciiztostr(std::span<const std::uint8_t> source, std::uint8_t limit) {
    return shortstring<Capacity>(asciiz(source, limit));
}

// Bit k of a bit set stored as bytes: bit k mod 8 of byte k div 8. k must lie inside bytes.
bool testbit(std::span<const std::uint8_t> bytes, std::uint8_t k);

// Fills user from the 240 stored bytes, every field from its own offset.
void unpackuser(recordbytes record, usertype& user);

// The name alone, for a listing that shows nothing else.
shortstring<userbuf::name.size> unpackname(recordbytes record);

}  // namespace vorn
