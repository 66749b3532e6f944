#include "frame/program.h"

#include <algorithm>
#include <array>

#include "base/spanwriter.h"
#include "frame/version.h"
#include "io/bufwriter.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/stdstreams.h"
#include "platform/terminal.h"

namespace vorn {

namespace {

// Writes the program's own lines of text, with the system's line ends.
int writetext(outsink& sink, std::initializer_list<std::string_view> lines) {
    std::array<char, 4096> storage;  // the help, in one write; a longer text goes in several
    bufwriter out(sink, storage);
    std::error_code error;
    for (std::string_view line : lines) {
        while (!line.empty() && !error) {
            const std::size_t end = line.find('\n');
            error = out.write(line.substr(0, end));
            if (end == std::string_view::npos) break;
            if (!error) error = out.write(systemnewline());
            line.remove_prefix(end + 1);
        }
    }
    if (!error) error = out.flush();
    return error ? runerrorcode(error, ioop::write) : 0;
}

// The licence, in one line, as --version shows it.
constexpr std::string_view licence =
    "License MIT <https://opensource.org/licenses/MIT>: free to use, change and share; no warranty.";

int usageerror(const programinfo& info, const usageproblem& problem) {
    const diagnostics diag(info.name, standarderror());
    diag.say(problem);
    (void)writetext(standarderror(), {"Try '", info.name, " --help' for more information.\n"});
    return usage_exit_code;
}

// The longest option as --help spells it ("-o, --output=PATH"), and the column its words start
// in, after two blanks before it and two after.
constexpr std::size_t spellingmax = [] {
    std::size_t longest = 0;
    for (const optiondef& option : optiondefs)
        longest = std::max(longest, 6 + option.longname.size() + (option.value.empty() ? 0 : 1 + option.value.size()));
    return longest;
}();
constexpr std::size_t helpcolumn = 2 + spellingmax + 2;

// "-f, --file=PATH", or "    --utf8" for an option with no short name.
shortstring<spellingmax> spelling(const optiondef& option) {
    shortstring<spellingmax> text;
    if (option.shortname) {
        text.push_back('-');
        text.push_back(option.shortname);
        text.append(", --");
    } else {
        text.append("    --");
    }
    text.append(option.longname);
    if (!option.value.empty()) {
        text.push_back('=');
        text.append(option.value);
    }
    return text;
}

// The help: the usage, what the program does, the options it takes, each with its words from
// the helpcolumn on, and its exit status.
int writehelp(const programinfo& info) {
    std::array<char, 4096> storage;  // the help, in one write; a longer one goes in several
    bufwriter out(standardoutput(), storage);
    static constexpr auto blankrow = [] {
        std::array<char, helpcolumn> row{};
        row.fill(' ');
        return row;
    }();
    constexpr std::string_view blanks(blankrow.data(), blankrow.size());
    std::error_code error = out.write("Usage: ", info.name, " ", info.synopsis, systemnewline());
    // Writes text's lines, the first after first, the others after indent.
    const auto lines = [&](std::string_view text, std::string_view first, std::string_view indent) {
        for (std::string_view lead = first; !text.empty() && !error; lead = indent) {
            const std::size_t end = text.find('\n');
            error = out.write(lead, text.substr(0, end), systemnewline());
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }
    };
    lines(info.description, "", "");
    if (!error) error = out.write(systemnewline());
    for (const optiondef& option : optiondefs) {
        if (!takes(option.takenby, info.which)) continue;
        const auto spelt = spelling(option);
        if (!error) error = out.write("  ", spelt.view(), blanks.substr(2 + spelt.size()));
        lines(option.help, "", blanks);
    }
    if (!error) error = out.write(systemnewline());
    lines(info.exitstatus, "", "");
    if (!error) error = out.flush();
    return error ? runerrorcode(error, ioop::write) : 0;
}

// The form the board's texts take on a stream: made safe where it is a terminal, UTF-8 there
// in a UTF-8 locale or with utf8, and else as stored or, with utf8, as UTF-8.
textform boardtextform(standardstream stream, bool utf8) {
    if (isterminal(stream)) return utf8 || utf8locale() ? textform::terminalutf8 : textform::terminalascii;
    return utf8 ? textform::utf8 : textform::stored;
}

}  // namespace

int runconsoleprogram(std::span<const char* const> args, const programinfo& info, mainblock body) {
    const std::error_code start = startprocess();

    commandline line;
    usageproblem problem;
    const bool understood = readcommandline(args, info.which, line, problem);
    // Not a byte goes to a standard stream that is the user file itself (a console appended to
    // it, say): standard output is refused as an export that is the user file is.
    const char* userfile = understood && line.file ? line.file : info.userfile;
    if (standardstreamis(standardstream::error, userfile)) return rt_access_denied;
    if (standardstreamis(standardstream::output, userfile)) {
        diagnostics(info.name, standarderror()).say("standard output", runerrc::same_as_userfile);
        return rt_access_denied;
    }
    if (!understood) return usageerror(info, problem);
    if (line.help) return writehelp(info);
    if (line.version) return writetext(standardoutput(), {info.name, " (vorn) ", vorn_version, "\n", licence, "\n"});
    if (!info.checkline(line, problem)) return usageerror(info, problem);

    // With the export on standard output, the console moves to standard error; a quiet
    // console goes nowhere.
    const bool exporttostandardoutput = line.output && std::string_view(line.output) == "-";
    const standardstream consolestream = exporttostandardoutput ? standardstream::error : standardstream::output;
    discardsink nowhere;
    outsink& consolesink = line.quiet ? nowhere : exporttostandardoutput ? standarderror() : standardoutput();
    static std::array<char, outputbuffersize> buffer;  // static: the stack stays small
    console con(standardinput(), consolesink, buffer);
    con.settextform(boardtextform(consolestream, line.utf8));
    con.setlinebuffered(isterminal(consolestream));
    con.setbreakechoed(terminalechoesbreak(consolestream));
    if (exporttostandardoutput) con.setoutputname("standard error");
    if (line.quiet) con.setquiet(standarderror());

    const diagnostics diag(info.name, standarderror());
    runsettings run;
    run.userfile = line.file;
    run.output = line.output;
    run.format = line.format;
    run.table = line.table;
    run.isodates = line.isodates;
    run.numbers = line.numbers;
    run.name = line.name;
    run.quiet = line.quiet;
    run.utf8 = line.utf8;
    run.operand = line.operand;
    run.diag = &diag;
    run.exports = &osoutputfiles();
    run.standardoutputform = boardtextform(standardstream::output, line.utf8);
    return runmainblock(
        con, info.echo,
        [&] {
            if (start) throwioerror(start, ioop::open_existing, {at::startup, at::open}, "standard streams");
            return body(con, run);
        },
        &diag);
}

}  // namespace vorn
