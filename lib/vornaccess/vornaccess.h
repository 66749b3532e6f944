// Names of the privilege levels, as the export writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn {

inline constexpr int accessmin = -2;
inline constexpr int accessmax = 11;

// Indexed from accessmin: row 0 is level -2. Levels -1 and 9 have no name.
inline constexpr std::array<std::string_view, accessmax - accessmin + 1> accessref = {
    "TWIT",    "",      "DISGRACE", "LIMITED",   "NORMAL", "WORTHY", "PRIVIL",
    "FAVORED", "EXTRA", "CLERK",    "ASSTSYSOP", "",       "SYSOP",  "HIDDEN",
};

// The stored levels of the two a board never lists for its callers: TWIT (-2, locked out) and
// HIDDEN (11).
inline constexpr std::uint16_t twitlevel = static_cast<std::uint16_t>(-2);
inline constexpr std::uint16_t hiddenlevel = 11;
static_assert(accessref[-2 - accessmin] == "TWIT" && accessref[11 - accessmin] == "HIDDEN");

// The name of a stored privilege word, taken as a signed 16-bit level (65534 is -2, TWIT);
// the empty text for a level outside -2..11.
std::string_view access(std::uint16_t priv);

}  // namespace vorn
