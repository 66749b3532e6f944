// An export format as dravik knows it: what it is, in one record of one table, and how a run of
// it is made. Adding a format is its writer and its row in the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/spanwriter.h"
#include "base/textform.h"
#include "dravik/formats/usercount.h"
#include "runtime/textfile.h"
#include "vornuser/storeduser.h"

namespace vorn {

// The list a bulletin shows its callers, one a bulletin: the most calls made, the most kilobytes
// uploaded or downloaded, or the newest users (the highest numbers).
enum class bulletinlist { callers, uploaders, downloaders, newest };

// What a bulletin shows: its list, how many lines it takes at most, and its title (in the
// board's code page; empty: the bulletin's own).
struct bulletinchoice {
    bulletinlist list = bulletinlist::callers;
    std::size_t lines = 24;
    std::string_view title;
};

// How the rows of one export are written.
struct exportstyle {
    textform texts = textform::stored;  // the board's texts
    bool isodates = false;              // dates as YYYY-MM-DD (--dates=iso)
    std::string_view table;             // the table the rows go into
    bool asciionly = false;             // every character past ASCII escaped: a terminal without UTF-8
    bool ansi = false;                  // in ANSI's colours (--ansi)
    char key = '\0';                    // the key the users exported hold; NUL: every user
    bulletinchoice bulletin{};          // --list, --lines and --title
};

// One export written in a format: made when the export begins, which writes what comes before
// the rows; given each row; finished, which writes what comes after them. A run dropped
// unfinished holds nothing but what it wrote to its file, which the export then abandons.
class formatrun {
public:
    virtual ~formatrun() = default;
    virtual void row(std::uint16_t number, const storeduser& user) = 0;
    virtual void finish() = 0;
};

// Where an export keeps its format's run, and owns it: room for any format's run, so that
// making one allocates nothing (a run that needs more room than that takes it itself).
class runroom {
public:
    static constexpr std::size_t size = 512;

    runroom() = default;
    ~runroom() { drop(); }
    runroom(const runroom&) = delete;
    runroom& operator=(const runroom&) = delete;

    // Makes the run here, in place of any before it.
    template <typename Run, typename... Args>
    Run& make(Args&&... args) {
        static_assert(sizeof(Run) <= size, "a run too large for the room takes what it needs itself");
        static_assert(alignof(Run) <= alignof(std::max_align_t));
        drop();
        Run* made = new (bytes_.data()) Run(std::forward<Args>(args)...);
        run_ = made;
        return *made;
    }
    // Ends the run here without finishing it.
    void drop() {
        if (run_) std::exchange(run_, nullptr)->~formatrun();
    }

private:
    alignas(std::max_align_t) std::array<std::byte, size> bytes_;
    formatrun* run_ = nullptr;
};

// How a format writes the board's texts.
enum class textpolicy {
    storedorutf8,  // as stored, or as UTF-8 with --utf8
    utf8,          // always as UTF-8
};

struct exportformat {
    std::string_view name;          // as -F names it
    std::string_view kind;          // what it is, in a sentence of --help ("a spreadsheet")
    const char* defaultfile;        // the export's file when -o names none
    std::string_view help;          // what it is, for -F's help
    textpolicy texts;               // how it writes the board's texts
    std::string_view defaulttable;  // the table --table names another of; empty: it takes no --table
    bool takesdates;                // whether it takes --dates
    bool takesansi;                 // whether it takes --ansi
    bool takesscreen;               // whether it takes --list, --lines and --title
    rowcount rows;                  // how its users are counted back, for --least=P%
    bool forterminal;               // whether it may go to standard output on a terminal
    // Whether the dialogue's file takes the last one's place whole when it is complete, as every
    // export named with -o does; else it is written in place.
    bool replaceswhole;
    // Whether its run takes memory as it goes (the sheet's deflater, the page's and the bulletin's
    // lists): such a run holds a reserve from its start, so that running out is a clean stop.
    bool allocates;
    // Begins a run of the format into file, in room.
    formatrun& (*open)(runroom& room, textfile& file, const exportstyle& style);
};

// A format's open: makes Run(file, style) in the export's room.
template <typename Run>
formatrun& openrun(runroom& room, textfile& file, const exportstyle& style) {
    return room.make<Run>(file, style);
}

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

// The words of -F and -o in --help: the formats, and the files they write.
std::string_view formatshelp() noexcept;
// dravik's description in --help: what it writes, in each format.
std::string_view dravikdescription() noexcept;
// The words of --table, --dates and --ansi, which name the formats that take them.
std::string_view tableoptionhelp() noexcept;
std::string_view datesoptionhelp() noexcept;
std::string_view ansioptionhelp() noexcept;
std::string_view exportnamehelp() noexcept;

// The format -F names; nullptr when it names none.
const exportformat* findformat(std::string_view name);

}  // namespace vorn
