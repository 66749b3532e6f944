// The disk's files: input files opened read-only and shared, output files created anew.
#pragma once

#include "io/inputfiles.h"
#include "io/outputfiles.h"

namespace vorn {

inputfiles& osinputfiles();
outputfiles& osoutputfiles();

}  // namespace vorn
