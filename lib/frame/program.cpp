#include "frame/program.h"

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

int usageerror(const programinfo& info, const usageproblem& problem) {
    const diagnostics diag(info.name, standarderror());
    diag.say(problem);
    (void)writetext(standarderror(), {"Try '", info.name, " --help' for more information.\n"});
    return usage_exit_code;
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
    if (!readcommandline(args, info.takesoutput, line, problem)) return usageerror(info, problem);
    if (line.help)
        return writetext(
            standardoutput(),
            {"Usage: ", info.name, " ", info.synopsis, "\n", info.description, "\n",
             "  -f, --file=PATH    read the user file PATH instead of USER.BBS in this directory\n", info.ownoptions,
             "      --utf8         write the board's texts as UTF-8\n", "  -h, --help         show this help and end\n",
             "  -V, --version      show the version and end\n", "\n", info.exitstatus});
    if (line.version) return writetext(standardoutput(), {info.name, " (vorn) ", vorn_version, "\n"});
    if (line.operand && !info.checkoperand(line.operand, problem)) return usageerror(info, problem);

    // With the export on standard output, the console moves to standard error.
    const bool exporttostandardoutput = line.output && std::string_view(line.output) == "-";
    const standardstream consolestream = exporttostandardoutput ? standardstream::error : standardstream::output;
    std::array<char, outputbuffersize> buffer;
    console con(standardinput(), exporttostandardoutput ? standarderror() : standardoutput(), buffer);
    con.settextform(boardtextform(consolestream, line.utf8));
    con.setlinebuffered(isterminal(consolestream));
    con.setbreakechoed(terminalechoesbreak(consolestream));
    if (exporttostandardoutput) con.setoutputname("standard error");

    const diagnostics diag(info.name, standarderror());
    runsettings run;
    run.userfile = line.file;
    run.output = line.output;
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
