// What an operator typed on the command line (a title, a name to look for), as the board's own
// texts are: in its code page. The system's encoding of the command line, which the programs do
// not reach themselves, is the platform's.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// An argument in code page 437: each character of it the code page has as its byte, any other
// as "?" (see base/codepage.h).
[[nodiscard]] std::string typedincodepage(std::string_view argument);
// An argument as UTF-8, whatever the system's encoding of the command line.
[[nodiscard]] std::string typedutf8(std::string_view argument);

}  // namespace vorn
