// The users a last export holds, counted back from its bytes, for the formats whose rows can be
// told apart: the CSV (its records, less the header), JSON Lines (its lines) and SQL (its
// INSERT statements); a line end or a statement's start within a quoted text is no row.
#pragma once

#include <cstdint>
#include <optional>

#include "io/inputfiles.h"

namespace vorn {

// How a format's rows are counted back.
enum class rowcount {
    none,     // they cannot be
    csv,      // records of "-quoted texts, the first the header
    lines,    // lines
    inserts,  // lines beginning INSERT INTO, outside '-quoted texts
};

// The users file holds as a row count counts them; nothing where it cannot be read to its end.
std::optional<std::uint64_t> countusers(inputfile& file, rowcount count);

}  // namespace vorn
