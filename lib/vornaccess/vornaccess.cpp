/*
 * Reads a stored word as signed and looks up its name: 65535 is -1, row 1, the empty text.
 */
#include "vornaccess/vornaccess.h"

namespace vorn {

std::string_view access(std::uint16_t priv) {
    const int level = static_cast<std::int16_t>(priv);
    if (level < accessmin || level > accessmax) return {};
    return accessref[static_cast<std::size_t>(level - accessmin)];
}

}  // namespace vorn
