// sarnet: asks for a user number and shows that user's record from USER.BBS.
#pragma once

#include "platform/console.h"

namespace vorn {

// The program's main block. Returns 0 when the record was shown and 1 when it could not be
// read; console failures throw (see platform/console.h).
int sarnet(console& con);

}  // namespace vorn
