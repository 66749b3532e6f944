// The consoles the programs are expected to write, built from their parts, and what a test
// reads back from a console.
#pragma once

#include <string>
#include <vector>

namespace vorntest {

// The console of pellom or dravik answered at the prompt: the prompt, the announcement, a name
// line per user and the two counts.
inline std::string listing(const std::string& announcement, const std::vector<std::string>& names, unsigned scanned) {
    std::string text = "List what key? \r\n" + announcement + "\r\n\r\n";
    for (const auto& name : names) text += "          Name: " + name + "\r\n";
    return text + "\r\n" + std::to_string(scanned) + " users scanned, \r\n" + std::to_string(names.size()) +
           " users reported, \r\n";
}

// How many name lines a console holds.
inline std::size_t countnames(const std::string& console) {
    std::size_t names = 0;
    for (std::size_t at = console.find("Name: "); at != std::string::npos; at = console.find("Name: ", at + 1)) ++names;
    return names;
}

}  // namespace vorntest
