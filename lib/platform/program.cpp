/*
 * Takes a console program from its command line to its exit code. Words it does not accept end in
 * a usage message and exit code 64, help and version go straight to standard output, and otherwise
 * the console is set up and body runs inside runmainblock. A failed start is carried along and
 * raised only within that block.
 */
#include "platform/program.h"

#include <array>

#include "platform/os.h"
#include "vorn_version.h"

namespace vorn {

namespace {

// Writes the program's own lines of text, with the system's line ends.
int writetext(outsink& sink, std::initializer_list<std::string_view> lines) {
    // The whole text, line ends included, is gathered here so that it goes out in one writeall; it
    // has to fit these 2048 bytes.
    std::array<char, 2048> text;
    spanwriter out(text);
    for (std::string_view line : lines) {
        for (char c : line) {
            if (c == '\n') {
                out.put(systemnewline());
            } else {
                out.put(c);
            }
        }
    }
    const ioresult written = sink.writeall(out.written());
    return written.error ? runerrorcode(written.error, ioop::write) : 0;
}

int usageerror(const programinfo& info, const usageproblem& problem) {
    const diagnostics diag(info.name, standarderror());
    diag.say(problem);
    std::array<char, 128> hint;
    spanwriter out(hint);
    out.put("Try '");
    out.put(info.name);
    out.put(" --help' for more information.");
    (void)writetext(standarderror(), {out.written(), "\n"});
    return usage_exit_code;
}

}  // namespace

// Without utf8, a UTF-8 locale counts only on a terminal: output sent to a file under such a
// locale stays textform::stored.
textform boardtextform(standardstream stream, bool utf8) {
    if (isterminal(stream)) return utf8 || utf8locale() ? textform::terminalutf8 : textform::terminalascii;
    return utf8 ? textform::utf8 : textform::stored;
}

int runconsoleprogram(std::span<const char* const> args, const programinfo& info,
                      int (*body)(console& con, const programrun& run)) {
    const std::error_code start = startprocess();

    commandline line;
    usageproblem problem;
    if (!readcommandline(args, info.takesoutput, line, problem)) return usageerror(info, problem);
    // Help comes before the version and the operand check, so --help beside an operand that
    // checkoperand would refuse still shows the help.
    if (line.help)
        return writetext(standardoutput(),
                         {"Usage: ", info.name, " ", info.synopsis, "\n", info.description, "\n",
                          "  -f, --file=PATH    read the user file PATH instead of USER.BBS in this directory\n",
                          info.ownoptions,
                          "      --utf8         write the board's texts as UTF-8\n"
                          "  -h, --help         show this help and end\n"
                          "  -V, --version      show the version and end\n"
                          "\n",
                          info.exitstatus});
    if (line.version) return writetext(standardoutput(), {info.name, " (vorn) ", vorn_version, "\n"});
    if (line.operand && !info.checkoperand(line.operand, problem)) return usageerror(info, problem);

    // With the export on standard output, the console moves to standard error.
    const bool exporttostandardoutput = line.output && std::string_view(line.output) == "-";
    // The terminal questions below are asked of this stream: with --output=- that is standard
    // error, even when standard output is a terminal.
    const standardstream consolestream = exporttostandardoutput ? standardstream::error : standardstream::output;
    // Both last until the process ends and are built on the first call only, with that call's
    // streams.
    static std::array<char, outputbuffersize> buffer;
    static console con(standardinput(), exporttostandardoutput ? standarderror() : standardoutput(), buffer);
    con.settextform(boardtextform(consolestream, line.utf8));
    con.setlinebuffered(isterminal(consolestream));
    con.setbreakechoed(terminalechoesbreak(consolestream));
    if (exporttostandardoutput) con.setoutputname("standard error");

    static const diagnostics diag(info.name, standarderror());
    const programrun run{line.file, line.output, line.utf8, line.operand, &diag};
    return runmainblock(
        con, info.echo,
        [&] {
            // Thrown here, not where startprocess returned, so that runmainblock is around it.
            if (start) throwioerror(start, ioop::open_existing, {at::startup, at::create}, "standard streams");
            return body(con, run);
        },
        &diag);
}

}  // namespace vorn
