// Key selection, shared by pellom and dravik: the opening dialogue that asks for one key, and
// the test that decides for each user read whether it is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/commandline.h"
#include "runtime/console.h"
#include "vornuser/userbuf.h"
#include "vornuser/usertype.h"

namespace vorn {

// Asks "List what key? ", reads one line and announces the choice. The keys accepted are "0"
// to "8" and "A" to "X", upper case only; no user can hold key 0, so it selects nobody.
// Returns the key, or NUL when the line does not begin with an accepted key and all users are
// to be reported. A key given on the command line is announced the same way, without asking.
char selectkey(console& con, std::optional<char> given = std::nullopt);

// The key a command line names: one of 1-8 and A-X in either case, or "all" in any case for all users
// (NUL). Nothing when it names no key.
std::optional<char> keyoperand(std::string_view operand);

// The key of a command line's operand, if there is one, into key; false, with problem set, when
// the operand names no key.
bool readkeyoperand(const char* operand, std::optional<char>& key, usageproblem& problem);

// True when key is NUL or the user holds key: the stored key set has the bit of that key
// letter. No key set holds the key 0, which is no key letter.
bool keymatch(char key, recordbytes user);

// keymatch's test with its key looked up once, for a scan that makes it for every user: the
// byte of the stored key set that holds the key's bit, the bit, and what the bit must be.
class keytest {
public:
    // Made where the scan is, so that the test's values stay in registers through it.
    explicit keytest(char key) {
        const std::size_t k = key == '\0' ? std::string_view::npos : keyletters.find(key);
        if (k != std::string_view::npos) {
            offset_ = userbuf::xkeys.offset + (k >> 3);
            mask_ = wanted_ = bitmasks[k & 7];
        } else if (key != '\0') {
            wanted_ = 1;  // no key letter: no user holds it
        }
    }
    bool operator()(recordbytes user) const { return (user[offset_] & mask_) == wanted_; }

private:
    std::size_t offset_ = 0;
    std::uint8_t mask_ = 0;    // no bit: every user, or none
    std::uint8_t wanted_ = 0;  // a bit no mask leaves: none
};

}  // namespace vorn
