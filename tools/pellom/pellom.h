// pellom: asks for a key and lists the names of the users of USER.BBS who hold it.
#pragma once

#include "platform/console.h"

namespace vorn {

// The program's main block; returns 0. Console failures throw (see platform/console.h).
int pellom(console& con);

}  // namespace vorn
