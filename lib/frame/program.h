// The outer frame of each program's main: brings the process up, reads the command line,
// answers --help and --version, sets up the console on the standard streams and runs the main
// block under the run-time error, Ctrl-C and end-request stops.
#pragma once

#include <span>
#include <string_view>

#include "base/textform.h"
#include "cli/commandline.h"
#include "io/inputfiles.h"
#include "io/outputfiles.h"
#include "runtime/console.h"
#include "runtime/diagnostics.h"

namespace vorn {

// What a program is, for its help and its messages.
struct programinfo {
    std::string_view name;      // the program's own name, used in every message
    const char* userfile;       // the user file it reads unless --file names another
    std::string_view synopsis;  // "[OPTION]... [KEY]"
    // The lines of --help, each ending in \n: what the program does, and its exit status.
    std::string_view description;
    std::string_view exitstatus;
    breakecho echo;  // what Ctrl-C leaves on the console
};

// The settings every run has, which the frame reads and sets; a program's own settings extend
// them with the variables of its own options.
struct runsettings {
    const char* userfile = nullptr;  // named with --file; nullptr: USER.BBS
    const char* output = nullptr;    // where a program that exports writes; "-": standard output
    bool quiet = false;
    bool utf8 = false;
    bool help = false;
    bool version = false;
    bool answered = false;          // an option answers what the dialogue would ask
    const char* operand = nullptr;  // checked by the program's checkline
    // Whether the export goes to standard output (-o -), and the console to standard error.
    bool tostandardoutput() const { return output && std::string_view(output) == "-"; }
    const diagnostics* diag = nullptr;  // where the program says in words what it could not do
    outputfiles* exports = nullptr;     // where exports are created: the disk, or a test's files
    inputfiles* reads = nullptr;        // where a last export is read back: the disk, or none
    // The form of the board's texts on standard output, for an export written there; set
    // before the program's checkline.
    textform standardoutputform = textform::stored;
};

// The options every program takes, to stand in each program's own list where --help shows them.
template <typename Run>
inline constexpr option<Run> fileoption = {{'f', "file", "PATH"},
                                           "read the user file PATH, not USER.BBS in this directory",
                                           [](Run& run, const char* value, usageproblem&) {
                                               run.userfile = value;
                                               return true;
                                           }};
template <typename Run>
inline constexpr option<Run> quietoption = {{'q', "quiet", ""},
                                            "write nothing on standard output; errors still go to\nstandard error",
                                            [](Run& run, const char*, usageproblem&) { return run.quiet = true; }};
template <typename Run>
inline constexpr option<Run> utf8option = {{'\0', "utf8", ""},
                                           "write the board's texts as UTF-8",
                                           [](Run& run, const char*, usageproblem&) { return run.utf8 = true; }};
template <typename Run>
inline constexpr option<Run> helpoption = {
    {'h', "help", ""}, "show this help and end", [](Run& run, const char*, usageproblem&) { return run.help = true; }};
template <typename Run>
inline constexpr option<Run> versionoption = {{'V', "version", ""},
                                              "show the version and end",
                                              [](Run& run, const char*, usageproblem&) { return run.version = true; }};

// A program: what it is, its options in the order --help lists them, the checks of its command
// line, and its main block. Run is its settings, a runsettings extended by its own.
template <typename Run>
struct programdef {
    programinfo info;
    std::span<const option<Run>> options;
    // Checks the options together once they are all read, before --help is answered; false,
    // with problem set, when they do not go together. nullptr: every option goes with any other.
    bool (*optionsdone)(const Run& run, usageproblem& problem);
    // Checks the operand and the options together after --help and --version, and keeps what
    // the operand names in run; false, with problem set, when they are not what the program takes.
    bool (*checkline)(Run& run, usageproblem& problem);
    // Runs with the console and the run's settings, returns the exit code.
    int (*body)(console& con, const Run& run);
};

// Reads args as the program's command line into run, as the frame reads it before --help is
// answered: its options and operand, then the options together.
template <typename Run>
[[nodiscard]] bool readprogramline(const programdef<Run>& def, std::span<const char* const> args, Run& run,
                                   usageproblem& problem) {
    optionsof<Run> options(def.options, run);
    return readcommandline(args, options, run.operand, problem) && (!def.optionsdone || def.optionsdone(run, problem));
}

// A program's side of one run, as the frame drives it.
class programrun {
public:
    virtual optionlist& options() = 0;
    virtual runsettings& settings() = 0;
    virtual bool optionsdone(usageproblem& problem) = 0;
    virtual bool checkline(usageproblem& problem) = 0;
    virtual int body(console& con) = 0;

protected:
    ~programrun() = default;
};

// main's one line: runs the program and returns its exit code. args are the words after the
// program's name. Each call sets up a console and diagnostics of its own.
int runconsoleprogram(std::span<const char* const> args, const programinfo& info, programrun& program);

template <typename Run>
int runconsoleprogram(std::span<const char* const> args, const programdef<Run>& def) {
    class defined final : public programrun {
    public:
        explicit defined(const programdef<Run>& def) : def_(&def), options_(def.options, run_) {}
        optionlist& options() override { return options_; }
        runsettings& settings() override { return run_; }
        bool optionsdone(usageproblem& problem) override {
            return !def_->optionsdone || def_->optionsdone(run_, problem);
        }
        bool checkline(usageproblem& problem) override { return def_->checkline(run_, problem); }
        int body(console& con) override { return def_->body(con, run_); }

    private:
        const programdef<Run>* def_;
        Run run_{};
        optionsof<Run> options_;
    };
    defined program(def);
    return runconsoleprogram(args, def.info, program);
}

template <typename Run>
int runconsoleprogram(int argc, const char* const* argv, const programdef<Run>& def) {
    const char* const* words = argv;
    return runconsoleprogram(std::span(words + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0), def);
}

}  // namespace vorn
