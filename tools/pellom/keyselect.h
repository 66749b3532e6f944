// Key selection, shared by pellom and dravik: the opening dialogue that asks for one key, and
// the test that decides for each user read whether it is reported.
#pragma once

#include "platform/console.h"
#include "vornuser/userbuf.h"

namespace vorn {

// Asks "List what key? ", reads one line and announces the choice. The keys accepted are "0"
// to "8" and "A" to "X", upper case only; no user can hold key 0, so it selects nobody.
// Returns the key, or NUL when the line does not begin with an accepted key and all users are
// to be reported.
char selectkey(console& con);

// True when key is NUL or the user holds key: the stored key set has the bit of that key
// letter. No key set holds the key 0, which is no key letter.
bool keymatch(char key, recordbytes user);

}  // namespace vorn
