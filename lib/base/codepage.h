// Texts of people's own typing (a title, a name to look for) brought into the board's code page.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// A UTF-8 text in code page 437: each character the code page has as its byte; a character it
// lacks, a control character and a byte that is no part of a UTF-8 character each as "?".
std::string incodepage(std::string_view utf8);

}  // namespace vorn
