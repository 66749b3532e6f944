// The command line of the three programs, read by the conventions of getopt_long: short
// options alone or together (-hV), a value attached or in the next word (-fPATH, -f PATH,
// --file=PATH, --file PATH), long options by any unambiguous start (--ver), operands before or
// after the options, and "--" before an operand that begins with "-". Every option is declared
// once, below, with the programs that take it and its lines in --help.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/shortstring.h"

namespace vorn {

// The programs, as a set: the programs that take an option.
enum class tool : std::uint8_t { sarnet = 1, pellom = 2, dravik = 4 };
using toolset = std::uint8_t;
inline constexpr toolset alltools = 7;
constexpr toolset only(tool t) { return static_cast<toolset>(t); }
constexpr bool takes(toolset set, tool t) { return (set & static_cast<toolset>(t)) != 0; }

// What dravik writes.
enum class exportformat { csv, jsonl, sql };

enum class optionid { file, output, format, table, dates, numbers, name, quiet, utf8, help, version };

struct optiondef {
    char shortname;  // '\0': long only
    std::string_view longname;
    std::string_view value;  // the value's name in --help ("PATH"); empty: the option takes none
    optionid id;
    toolset takenby;
    std::string_view help;  // its words in --help, lines parted by "\n"
};

// Every option of the three programs, in the order --help lists them.
inline constexpr optiondef optiondefs[] = {
    {'f', "file", "PATH", optionid::file, alltools, "read the user file PATH, not USER.BBS in this directory"},
    {'o', "output", "PATH", optionid::output, only(tool::dravik),
     "write the export to PATH, not USER.CSV (USER.JSONL,\nUSER.SQL) in this directory; - writes it to standard\n"
     "output, and the console to standard error"},
    {'F', "format", "FORMAT", optionid::format, only(tool::dravik),
     "csv (the default), jsonl (a JSON object a line) or sql\n(a transaction for SQLite or PostgreSQL)"},
    {'\0', "table", "NAME", optionid::table, only(tool::dravik), "the table of -F sql (default: users)"},
    {'\0', "dates", "iso", optionid::dates, only(tool::dravik),
     "write the CSV's dates as YYYY-MM-DD, empty where the\nstored date is no real date"},
    {'n', "numbers", "", optionid::numbers, only(tool::pellom), "write each user's number before the name"},
    {'\0', "name", "NAME", optionid::name, only(tool::sarnet),
     "show every user named NAME (A-Z in either case), each\nwith the user's number"},
    {'q', "quiet", "", optionid::quiet, alltools,
     "write nothing on standard output (an export to - aside);\nerrors still go to standard error"},
    {'\0', "utf8", "", optionid::utf8, alltools, "write the board's texts as UTF-8"},
    {'h', "help", "", optionid::help, alltools, "show this help and end"},
    {'V', "version", "", optionid::version, alltools, "show the version and end"},
};

struct commandline {
    const char* file = nullptr;               // -f, --file: the user file
    const char* output = nullptr;             // -o, --output: the export file
    exportformat format = exportformat::csv;  // -F, --format
    const char* table = nullptr;              // --table: the SQL export's table
    bool isodates = false;                    // --dates=iso
    bool numbers = false;                     // -n, --numbers
    const char* name = nullptr;               // --name: the users to show by name
    bool quiet = false;                       // -q, --quiet
    bool utf8 = false;                        // --utf8
    bool help = false;                        // -h, --help
    bool version = false;                     // -V, --version
    const char* operand = nullptr;            // the one operand, if given
    bool formatgiven = false;                 // whether -F was given at all
    bool datesgiven = false;                  // whether --dates was given at all
};

// What is wrong with a command line, in words: "unrecognized option '--x'". Control characters
// of the command line are shown as "?".
using usageproblem = shortstring<255>;

// Reads args, the words after the program's name, as the options of program which take them.
// False, with problem set, when the words are not a command line the program takes: an option
// it does not take, a value that is not one of the option's, or options that do not go
// together; the operand itself is checked by the program.
[[nodiscard]] bool readcommandline(std::span<const char* const> args, tool which, commandline& line,
                                   usageproblem& problem);

// The problem with an operand the program does not take: "'OPERAND' what".
[[nodiscard]] usageproblem badoperand(std::string_view operand, std::string_view what);

// Whether name is a plain SQL identifier: a letter or "_", then letters, digits and "_", 63 at most.
[[nodiscard]] bool plainidentifier(std::string_view name);

}  // namespace vorn
