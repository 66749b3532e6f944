// The text of a typed number, as the numeric input takes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

// An optional "+" or "-", then decimal digits within the signed 32-bit range, or "$" and
// hexadecimal digits of at most 32 bits. A negative hexadecimal number wraps as two's
// complement ("-$1" is -1, "$FFFFFFFF" is -1 too). Nothing when text is anything else.
[[nodiscard]] std::optional<std::int32_t> parsenumber(std::string_view text);

// The word a number is typed as, found in text as the console finds it in typed lines:
// characters up to code 32 skipped, then the run of at most 32 characters above code 32;
// Ctrl-Z (26) ends the text. Empty when the text ends first.
std::string_view numberwordof(std::string_view text);

}  // namespace vorn
