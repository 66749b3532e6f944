// An export format as dravik knows it: one record each, in one table. Adding a format is its
// writer and its row in the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/spanwriter.h"
#include "base/textform.h"
#include "runtime/textfile.h"
#include "vornuser/storeduser.h"

namespace vorn {

// How the rows of one export are written.
struct exportstyle {
    textform texts = textform::stored;  // the board's texts
    bool isodates = false;              // dates as YYYY-MM-DD (--dates=iso)
    std::string_view table;             // the table the rows go into
    bool asciionly = false;             // every character past ASCII escaped: a terminal without UTF-8
};

struct exportformat {
    std::string_view name;    // as -F names it
    const char* defaultfile;  // the export's file when -o names none
    std::string_view lineend;
    // Whether the board's texts are written as stored unless --utf8 asks for UTF-8; else they
    // are always UTF-8.
    bool storedtexts;
    std::string_view defaulttable;  // the table --table names another of; empty: it takes no --table
    bool takesdates;                // whether it takes --dates
    std::size_t linemax;            // its longest line, without the line end; 0: it has no lines
    bool forterminal;               // whether it may go to standard output on a terminal
    void (*head)(textfile& file, const exportstyle& style);
    void (*row)(textfile& file, const exportstyle& style, std::uint16_t number, const storeduser& user);
    void (*tail)(textfile& file, const exportstyle& style);
    // Drops what an export begun and not ended holds besides the file.
    void (*abandon)();
};

// A text of the board as the formats that cannot hold a control character write it: UTF-8, with
// the glyphs the board drew for bytes 1-31 and 127.
inline std::string glyphtext(std::string_view stored) {
    std::array<char, formwidth(255)> shown;
    spanwriter out(shown);
    mustfit(putinform(out, stored.substr(0, 255), textform::terminalutf8));
    return std::string(out.written());
}

// Every format, the default first.
std::span<const exportformat> exportformats();

// The format -F names; nullptr when it names none.
const exportformat* findformat(std::string_view name);

}  // namespace vorn
