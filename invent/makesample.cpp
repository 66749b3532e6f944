// makesample: writes a user file of invented users, for a test board. It runs in the programs'
// own frame, so its command line, --help, --version and errors are theirs.
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "frame/program.h"
#include "invent/invent.h"
#include "platform/files.h"
#include "runtime/textfile.h"

namespace {

using vorn::option;
using vorn::problemtext;
using vorn::usageproblem;

// What the command line settles for one run. The operand, exports and diag used below come from
// the base. An empty users picks the bundled sample, so no number has to stand for "not given".
struct samplerun : vorn::runsettings {
    std::optional<std::uint32_t> users;  // --users; nothing: the bundled sample's
    std::uint32_t seed = 1;              // --seed
    bool replace = false;                // --replace
};

// A whole number from least to most, all of text.
bool wholenumber(const char* text, std::uint32_t least, std::uint32_t most, std::uint32_t& value) {
    // from_chars takes no leading blank or plus sign, and no minus for an unsigned type. Empty
    // text and a number beyond 32 bits come back as errors.
    const std::string_view digits(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end test refuses trailing characters: "12abc" parses as 12 but stops at the "a". By then
    // value already holds 12, so a caller may use it only when the result is true.
    return error == std::errc{} && end == digits.data() + digits.size() && value >= least && value <= most;
}

bool takeusers(samplerun& run, const char* value, usageproblem& problem) {
    // Parsed into a local first, so run.users stays empty unless the number passes every test.
    std::uint32_t users = 0;
    if (!wholenumber(value, 1, 65536, users)) {
        problemtext(problem).ours("'").theirs(value).ours("' is not a number of users: give 1 to 65536");
        return false;
    }
    run.users = users;
    return true;
}

bool takeseed(samplerun& run, const char* value, usageproblem& problem) {
    if (!wholenumber(value, 0, 4294967295u, run.seed)) {
        problemtext(problem).ours("'").theirs(value).ours("' is not a seed: give a number, 0 to 4294967295");
        return false;
    }
    return true;
}

// Each handler returns true to accept its option; the one for --replace returns the value it has
// just assigned.
constexpr option<samplerun> options[] = {
    {{'u', "users", "N"},
     "a board of N users, 1 to 65536, spread as a real board's\nare (without it, the bundled sample's 20 users)",
     takeusers},
    {{'s', "seed", "N"},
     "another board of as many users for each seed (default 1);\nthe same seed, the same board",
     takeseed},
    {{'r', "replace", ""},
     "replace FILE when it is there (else a file of that name\nis left alone, and is an error)",
     [](samplerun& run, const char*, usageproblem&) { return run.replace = true; }},
    vorn::quietoption<samplerun>,
    vorn::helpoption<samplerun>,
    vorn::versionoption<samplerun>,
};

bool checkline(samplerun& run, usageproblem& problem) {
    // This rule spans two options, so it cannot be judged while either one is being taken. It
    // compares with the default, so a seed of 1 passes without --users.
    if (!run.users && run.seed != 1) {
        problemtext(problem).ours("--seed makes a board of --users: give both");
        return false;
    }
    return true;
}

// Writes the board to the file the operand names (USER.BBS), whole or not at all, and says so.
int makesample(vorn::console& con, const samplerun& run) {
    const char* name = run.operand ? run.operand : "USER.BBS";
    // The whole file is built in memory before any output is opened: 65536 users at 240 bytes make
    // 15728640 bytes.
    const std::string board =
        run.users ? invent::boardfile(*run.users, run.seed) : invent::buildfile(invent::sampleusers(), 12);
    std::error_code absent;
    // Opening for reading serves as the test for an existing file. It has to come before the
    // textfile below, which is told to replace.
    if (!run.replace && vorn::osinputfiles().open(name, absent)) {
        if (run.diag) run.diag->say(name, "is there already: name another file, or give --replace");
        return vorn::rt_access_denied;
    }
    static std::array<char, vorn::outputbuffersize> buffer;  // static: the stack stays small
    vorn::textfile file(*run.exports, {name, vorn::outputtarget::how::replace, ".makesample-partial"}, nullptr,
                        vorn::at::export_file, buffer);
    file.writebytes(board);
    // Closed before the line below is written, so the count is reported only once the file is
    // finished.
    file.close();
    // Holds because both builders use a stride of 12, and 20 x 12 is the 240 bytes of storedbytes:
    // the sample's 4800 bytes give 20. Another stride would make this count wrong.
    const auto count = static_cast<std::uint32_t>(board.size() / invent::storedbytes{}.size());
    con.writeln(name, ": ", std::string_view(vorn::decimal(count)), count == 1 ? " invented user" : " invented users");
    return 0;
}

constexpr vorn::programdef<samplerun> program = {
    {
        "makesample",
        "USER.BBS",
        "[OPTION]... [FILE]",
        "Writes a user file of invented users to FILE (USER.BBS unless given), for a test\n"
        "board: the bundled sample's 20 users, or with --users a board of that many users\n"
        "with the names, levels, calls and dates of a real board. Every name and number\n"
        "is made up. Ends with the file's name and its users.\n",
        "Exit status: 0 when the file was written, 64 for a command line it does not take,\n"
        "else the run-time error number (5 for a file that is there already).\n",
        vorn::breakecho::silent,
    },
    options,
    nullptr,
    checkline,
    makesample,
};

}  // namespace

int main(int argc, char** argv) { return vorn::runconsoleprogram(argc, argv, program); }
