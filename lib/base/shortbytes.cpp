/*
 * Copies texts over 32 bytes for putshort; source and destination must not overlap.
 */
#include "base/shortbytes.h"

namespace vorn {

char* putlong(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

}  // namespace vorn
