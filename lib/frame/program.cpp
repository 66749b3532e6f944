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
#include "runtime/textfile.h"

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

// The column where the words of every option begin in --help, the same in all three programs:
// after two blanks, the longest spelling ("-F, --format=FORMAT") and two blanks more.
constexpr std::size_t spellingmax = 19;
constexpr std::size_t helpcolumn = 2 + spellingmax + 2;
// The widest line of --help: 80 characters, the width of a terminal.
constexpr std::size_t helpwidth = 80;

// The first line of text no wider than width: as many of its words as fit (a word wider than
// width, alone).
std::string_view fitted(std::string_view text, std::size_t width) {
    if (text.size() <= width) return text;
    const std::size_t blank = text.rfind(' ', width);
    if (blank != std::string_view::npos && blank > 0) return text.substr(0, blank);
    return text.substr(0, text.find(' '));
}

// "-f, --file=PATH", or "    --utf8" for an option with no short name.
shortstring<255> spelling(const optionname& option) {
    shortstring<255> text;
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
int writehelp(const programinfo& info, const optionlist& options) {
    std::array<char, 4096> storage;  // the help, in one write; a longer one goes in several
    bufwriter out(standardoutput(), storage);
    static constexpr auto blankrow = [] {
        std::array<char, helpcolumn> row{};
        row.fill(' ');
        return row;
    }();
    constexpr std::string_view blanks(blankrow.data(), blankrow.size());
    std::error_code error = out.write("Usage: ", info.name, " ", info.synopsis, systemnewline());
    // Writes text's lines, the first after first, the others after indent: each line of text as
    // many words a line as fit beside the indent.
    const auto lines = [&](std::string_view text, std::string_view first, std::string_view indent) {
        std::string_view lead = first;
        while (!text.empty() && !error) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            do {
                const std::string_view piece = fitted(line, helpwidth - indent.size());
                error = out.write(lead, piece, systemnewline());
                line.remove_prefix(std::min(line.size(), piece.size() + 1));
                lead = indent;
            } while (!line.empty() && !error);
        }
    };
    lines(info.description, "", "");
    if (!error) error = out.write(systemnewline());
    for (std::size_t i = 0; i < options.size(); ++i) {
        const auto spelt = spelling(options.name(i));
        if (!error) error = out.write("  ", spelt.view(), blanks.substr(std::min(blanks.size() - 2, 2 + spelt.size())));
        lines(options.help(i), "", blanks);
    }
    if (!error) error = out.write(systemnewline());
    lines(info.exitstatus, "", "");
    if (!error) error = out.flush();
    return error ? runerrorcode(error, ioop::write) : 0;
}

// The form the board's texts take on a stream: made safe where it is a terminal, UTF-8 there
// in a UTF-8 locale or with utf8, and else as stored or, with utf8, as UTF-8.
textform boardtextform(standardstream stream, bool utf8) {
    if (isterminal(stream)) return terminalform(utf8);
    return utf8 ? textform::utf8 : textform::stored;
}

}  // namespace

int runconsoleprogram(std::span<const char* const> args, const programinfo& info, programrun& program) {
    const std::error_code start = startprocess();

    runsettings& run = program.settings();
    usageproblem problem;
    const bool understood =
        readcommandline(args, program.options(), run.operand, problem) && program.optionsdone(problem);
    // Not a byte goes to a standard stream that is the user file itself (a console appended to
    // it, say): standard output is refused as an export that is the user file is.
    const char* userfile = understood && run.userfile ? run.userfile : info.userfile;
    if (standardstreamis(standardstream::error, userfile)) return rt_access_denied;
    if (standardstreamis(standardstream::output, userfile)) {
        diagnostics(info.name, standarderror()).say("standard output", runerrc::same_as_userfile);
        return rt_access_denied;
    }
    if (!understood) return usageerror(info, problem);
    if (run.help) return writehelp(info, program.options());
    if (run.version) return writetext(standardoutput(), {info.name, " (vorn) ", vorn_version, "\n", licence, "\n"});
    run.standardoutputform = boardtextform(standardstream::output, run.utf8);
    if (!program.checkline(problem)) return usageerror(info, problem);

    // With the export on standard output, the console moves to standard error; a quiet
    // console goes nowhere.
    const bool exporttostandardoutput = run.tostandardoutput();
    const standardstream consolestream = exporttostandardoutput ? standardstream::error : standardstream::output;
    discardsink nowhere;
    outsink& consolesink = run.quiet ? nowhere : exporttostandardoutput ? standarderror() : standardoutput();
    static std::array<char, outputbuffersize> buffer;  // static: the stack stays small
    console con(standardinput(), consolesink, buffer);
    con.settextform(boardtextform(consolestream, run.utf8));
    con.setlinebuffered(isterminal(consolestream));
    con.setbreakechoed(terminalechoesbreak(consolestream));
    if (exporttostandardoutput) con.setoutputname("standard error");
    if (run.quiet) con.setquiet(standarderror());

    const diagnostics diag(info.name, standarderror());
    run.diag = &diag;
    run.exports = &osoutputfiles();
    run.reads = &osinputfiles();
    return runmainblock(
        con, info.echo,
        [&] {
            if (start) throwioerror(start, ioop::open_existing, {at::startup, at::open}, "standard streams");
            return program.body(con);
        },
        &diag);
}

}  // namespace vorn
