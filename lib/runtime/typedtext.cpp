/*
 * Converts command-line arguments to UTF-8, and from there to the board's code page.
 */
#include "runtime/typedtext.h"

#include "base/codepage.h"
#include "platform/terminal.h"

namespace vorn {

// Goes through UTF-8 first, so incodepage need not know the system's encoding.
std::string typedincodepage(std::string_view argument) { return incodepage(argumentutf8(argument)); }

std::string typedutf8(std::string_view argument) { return argumentutf8(argument); }

}  // namespace vorn
