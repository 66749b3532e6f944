// The disk's files: input files opened read-only and shared, output files created anew.
#pragma once

#include "io/inputfiles.h"
#include "io/outputfiles.h"
#include "platform/stdstreams.h"

namespace vorn {

inputfiles& osinputfiles();
outputfiles& osoutputfiles();

// Whether the standard stream is the file named name, reached through any links.
[[nodiscard]] bool standardstreamis(standardstream stream, const char* name);

}  // namespace vorn
