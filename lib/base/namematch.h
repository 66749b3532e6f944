// Names as people type them: a board's name and a typed one brought to the same characters, so
// that case (Ñ and ñ, É and é, every letter of the code page) and, when looking for part of a
// name, accents (NUNEZ and NUÑEZ) do not keep them apart.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// How much two names may differ and still match.
enum class namefold {
    caseonly,        // in case
    caseandaccents,  // in case and in the accents of Latin letters
};

// A name as stored, code page 437, in the form it is matched in.
std::u32string storednamekey(std::string_view stored, namefold fold);
// A typed name, UTF-8, in the form it is matched in: a byte that is no part of a UTF-8
// character matches nothing.
std::u32string typednamekey(std::string_view utf8, namefold fold);

}  // namespace vorn
