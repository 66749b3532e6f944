/*
 * Asks at the console for one key and tests it against the key bits stored in a user's record. The
 * NUL that selectkey returns for a line it does not accept makes keymatch pass every record.
 */
#include "pellom/keyselect.h"

#include "vornuser/unpack.h"
#include "vornuser/usertype.h"

#include <string_view>

namespace vorn {

namespace {

bool acceptedkey(char c) { return (c >= '0' && c <= '8') || (c >= 'A' && c <= 'X'); }

}  // namespace

char selectkey(console& con) {
    con.write("List what key? ");
    const string255 s = con.readln();
    char key = s.empty() ? '\0' : s[0];
    con.writeln();
    if (acceptedkey(key)) {
        con.writeln("Reporting Users with Key ", std::string_view(&key, 1));
    } else {
        con.writeln("Reporting All Users");
        key = '\0';
    }
    return key;
}

bool keymatch(char key, recordbytes user) {
    if (key == '\0') return true;
    // The letter's position in keyletters is its bit number in xkeys. npos has to be ruled out
    // first, since the cast would turn it into bit 255.
    const std::size_t k = keyletters.find(key);
    return k != std::string_view::npos && testbit(field<userbuf::xkeys>(user), static_cast<std::uint8_t>(k));
}

}  // namespace vorn
