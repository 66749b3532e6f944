#include "pellom/keyselect.h"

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

bool keymatch(char key, const usertype& user) {
    return key == '\0' || user.keys.view().find(key) != std::string_view::npos;
}

}  // namespace vorn
