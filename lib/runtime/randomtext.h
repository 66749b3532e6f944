// Texts that must differ from run to run and that no one can guess, such as a page's nonce.
#pragma once

#include <cstddef>
#include <string>

namespace vorn {

// count hex digits from the system's source of randomness.
[[nodiscard]] std::string randomhex(std::size_t count);

}  // namespace vorn
