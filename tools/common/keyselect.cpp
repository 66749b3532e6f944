#include "common/keyselect.h"

#include "vornuser/usertype.h"

namespace vorn {

namespace {

bool acceptedkey(char c) { return (c >= '0' && c <= '8') || (c >= 'A' && c <= 'X'); }

}  // namespace

// A given NUL skips the question and, being no accepted key, ends in the all-users branch.
char selectkey(console& con, std::optional<char> given) {
    char key = given.value_or('\0');
    if (!given) {
        con.write("List what key? ");
        const string255 s = con.readln();
        key = s.empty() ? '\0' : s[0];
    }
    con.writeln();
    if (acceptedkey(key)) {
        con.writeln("Reporting Users with Key ", std::string_view(&key, 1));
    } else {
        con.writeln("Reporting All Users");
        key = '\0';
    }
    return key;
}

std::optional<char> keyoperand(std::string_view operand) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (operand.size() == 3 && lower(operand[0]) == 'a' && lower(operand[1]) == 'l' && lower(operand[2]) == 'l')
        return '\0';  // all, in any case
    if (operand.size() != 1) return std::nullopt;
    const char letter = operand[0] >= 'a' && operand[0] <= 'z' ? static_cast<char>(operand[0] - 'a' + 'A') : operand[0];
    if (keyletters.find(letter) == std::string_view::npos) return std::nullopt;
    return letter;
}

bool readkeyoperand(const char* operand, std::optional<char>& key, usageproblem& problem) {
    if (!operand) return true;
    key = keyoperand(operand);
    // Tests the optional, not the character, so the NUL that stands for all passes.
    if (key) return true;
    problem = badoperand(operand, "is not a key: give one of 1-8 and A-X, or all");
    return false;
}

bool keymatch(char key, recordbytes user) { return keytest(key)(user); }

}  // namespace vorn
