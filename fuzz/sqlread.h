// A small reader of one SQL INSERT statement as the export writes it, for checking that any
// record gives one complete statement: INSERT INTO "name" VALUES (value,...); with string
// literals whose quotes are doubled (and literals joined by " || "), numbers and NULL, and
// nothing after the closing ";".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornfuzz {

struct sqlvalue {
    enum class kind { text, number, null } type = kind::null;
    std::string text;  // a literal's characters, its doubled quotes made single; a number's digits
};

// The values of the statement, or nothing when it is not one complete INSERT of the table.
inline std::optional<std::vector<sqlvalue>> readinsert(std::string_view statement, std::string_view table) {
    const std::string head = "INSERT INTO \"" + std::string(table) + "\" VALUES (";
    if (statement.substr(0, head.size()) != head) return std::nullopt;
    std::size_t at = head.size();
    std::vector<sqlvalue> values;
    for (;;) {
        sqlvalue value;
        if (at < statement.size() && statement[at] == '\'') {
            value.type = sqlvalue::kind::text;
            ++at;
            for (;;) {
                if (at >= statement.size()) return std::nullopt;  // the literal never closes
                if (statement[at] == '\'') {
                    if (at + 1 < statement.size() && statement[at + 1] == '\'') {
                        value.text += '\'';
                        at += 2;
                        continue;
                    }
                    ++at;
                    if (statement.substr(at, 5) == " || '") {  // the next literal goes on with it
                        at += 5;
                        continue;
                    }
                    break;
                }
                value.text += statement[at++];
            }
        } else if (statement.substr(at, 4) == "NULL") {
            at += 4;
        } else {
            value.type = sqlvalue::kind::number;
            if (at < statement.size() && statement[at] == '-') value.text += statement[at++];
            while (at < statement.size() && statement[at] >= '0' && statement[at] <= '9') value.text += statement[at++];
            if (value.text.empty() || value.text == "-") return std::nullopt;
        }
        values.push_back(std::move(value));
        if (at < statement.size() && statement[at] == ',') {
            ++at;
            continue;
        }
        if (statement.substr(at) != ");") return std::nullopt;  // the one ";", at the very end
        return values;
    }
}

}  // namespace vornfuzz
