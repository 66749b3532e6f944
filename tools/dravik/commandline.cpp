// dravik's command line: its options, each with the variable it sets and its help, and the
// checks of what goes together.
#include <charconv>
#include <string_view>

#include "common/keyselect.h"
#include "dravik/dravik.h"
#include "dravik/formats/bulletin.h"
#include "dravik/formats/sql.h"
#include "runtime/typedtext.h"
#include "vornuser/vornuser.h"

namespace vorn {

namespace {

// The names of the formats that pass test, each after prefix, as "a, b or c" (last: " or ").
template <typename Test>
void listformats(problemtext& text, std::string_view prefix, std::string_view last, Test&& test) {
    // Two passes: the matches are counted first, so that the second pass knows which is the last.
    // With three matches the separators are nothing, then ", ", then last, as listed + 1 reaches
    // count at the third. A single match gets its prefix and no separator; no match adds nothing.
    std::size_t listed = 0, count = 0;
    for (const exportformat& format : exportformats()) count += test(format) ? 1u : 0u;
    for (const exportformat& format : exportformats()) {
        if (!test(format)) continue;
        if (listed > 0) text.ours(listed + 1 == count ? last : ", ");
        text.ours(prefix).ours(format.name);
        ++listed;
    }
}

// The result of the lookup goes straight into run.format, so a name not found leaves it null.
// optionsdone and checkline use run.format without a test and count on a format being there.
bool takeformat(dravikrun& run, const char* value, usageproblem& problem) {
    run.format = findformat(value);
    if (run.format) return true;
    problemtext text(problem);
    text.ours("'").theirs(value).ours("' is not a format: give ");
    listformats(text, "", " or ", [](const exportformat&) { return true; });
    return false;
}

// Sets the table only once the name has passed. Where it stays unset, styleof falls back on the
// format's own defaulttable.
bool taketable(dravikrun& run, const char* value, usageproblem& problem) {
    if (!plainidentifier(value)) {
        problemtext(problem).ours("'").theirs(value).ours(
            "' is not a plain name: give a letter or _, then letters, digits and _");
        return false;
    }
    run.table = value;
    return true;
}

// Keeps two facts apart: datesgiven, that the option was there at all, which optionsdone holds
// against the format, and isodates, which styleof hands on to the export.
bool takedates(dravikrun& run, const char* value, usageproblem& problem) {
    run.datesgiven = true;
    if (std::string_view(value) != "iso") {
        problemtext(problem).ours("'").theirs(value).ours("' is not a form of the dates: give iso");
        return false;
    }
    run.isodates = true;
    return true;
}

// A whole number from 0 to most, all of text.
bool wholenumber(const char* text, std::uint32_t most, std::uint32_t& value) {
    const std::string_view digits(text);
    // from_chars takes no blank and no sign for an unsigned value, and reports an empty text or an
    // overflow as an error. It stops at the first character that is no digit, so "12x" leaves end
    // short of the text's end and is refused below.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The bound is tested last, when value has already been written: 4000 against a most of 3600
    // returns false but leaves 4000 in value. Callers must not use value after a false.
    return error == std::errc{} && end == digits.data() + digits.size() && value <= most;
}

// 0 is allowed: the deadline in dravik is then the start itself, so nothing is tried a second
// time.
bool takewait(dravikrun& run, const char* value, usageproblem& problem) {
    std::uint32_t seconds = 0;
    if (!wholenumber(value, 3600, seconds)) {
        problemtext(problem).ours("'").theirs(value).ours("' is not a time: give seconds, 0 to 3600");
        return false;
    }
    run.wait = std::chrono::seconds(seconds);
    return true;
}

// --least=USERS, or --least=P% of the last export's users.
bool takeleast(dravikrun& run, const char* value, usageproblem& problem) {
    std::string_view text(value);
    // The last character decides which field is set: "90%" puts 90 in leastshare, "90" puts 90 in
    // least. The other field is left alone, and enoughusers holds the export to both.
    if (text.ends_with('%')) {
        const std::string share(text.substr(0, text.size() - 1));
        // A lone "%" leaves an empty share, which wholenumber refuses. 0 is refused too, since a
        // leastshare of 0 means that no share was asked for.
        if (!wholenumber(share.c_str(), 100, run.leastshare) || run.leastshare == 0) {
            problemtext(problem).ours("'").theirs(value).ours("' is not a share: give 1% to 100%");
            return false;
        }
        return true;
    }
    // As with the share, 0 stands for an option not given, so it cannot be taken as a number of
    // users.
    if (!wholenumber(value, 65536, run.least) || run.least == 0) {
        problemtext(problem).ours("'").theirs(value).ours(
            "' is not a number of users: give 1 to 65536, or a share, 1% to 100%");
        return false;
    }
    return true;
}

// screengiven is shared with takelines and taketitle: whichever of the three is given, optionsdone
// makes a single check that the format takes them.
bool takelist(dravikrun& run, const char* value, usageproblem& problem) {
    run.screengiven = true;
    if (const std::optional<bulletinlist> list = bulletin::findlist(value)) {
        run.list = *list;
        return true;
    }
    problemtext text(problem);
    text.ours("'").theirs(value).ours("' is not a list: give ");
    for (std::size_t i = 0; i < bulletin::lists.size(); ++i)
        text.ours(i == 0 ? "" : i + 1 == bulletin::lists.size() ? " or " : ", ").ours(bulletin::lists[i].name);
    return false;
}

bool takelines(dravikrun& run, const char* value, usageproblem& problem) {
    run.screengiven = true;
    std::uint32_t lines = 0;
    // The bounds come from bulletin, but the message below and the option's help spell them out as
    // numbers: a change of either constant must reach both texts.
    if (!wholenumber(value, bulletin::mostlines, lines) || lines < bulletin::fewestlines) {
        problemtext(problem).ours("'").theirs(value).ours("' is not a number of lines: give 10 to 200");
        return false;
    }
    run.lines = lines;
    return true;
}

// No text is refused, so problem goes unused.
bool taketitle(dravikrun& run, const char* value, usageproblem&) {
    run.screengiven = true;
    run.title = typedincodepage(value);
    return true;
}

// The words of -F, -o and of the options for some formats come from the formats' table.
const option<dravikrun> options[] = {
    fileoption<dravikrun>,
    {{'o', "output", "PATH"},
     exportnamehelp(),
     [](dravikrun& run, const char* value, usageproblem&) {
         // Unless the export goes to standard output, a name given here also makes dravik replace
         // the last export whole instead of writing in place.
         run.output = value;
         return true;
     }},
    {{'F', "format", "FORMAT"}, formatshelp(), takeformat},
    {{'\0', "table", "NAME"}, tableoptionhelp(), taketable},
    {{'\0', "dates", "iso"}, datesoptionhelp(), takedates},
    {{'\0', "wait", "SECONDS"},
     "how long a run with KEY tries again while the board\nrewrites the user file (default: 5)",
     takewait},
    {{'\0', "least", "USERS"},
     "with KEY, replace the export only when it holds at least USERS users, or with P% at least P percent of the "
     "users the last export holds; else end with status 65",
     takeleast},
    {{'\0', "list", "LIST"},
     "the list of -F bulletin: callers (the most calls, the default), uploaders or "
     "downloaders (the most kilobytes), or newest (the latest to sign up)",
     takelist},
    {{'\0', "lines", "N"}, "the most lines of -F bulletin, 10 to 200 (default: 24)", takelines},
    {{'\0', "title", "TEXT"}, "the title of -F bulletin", taketitle},
    {{'\0', "ansi", ""}, ansioptionhelp(), [](dravikrun& run, const char*, usageproblem&) { return run.ansi = true; }},
    {quietoption<dravikrun>.name,
     "write nothing on standard output (an export to - aside);\nerrors still go to standard error",
     quietoption<dravikrun>.take},
    utf8option<dravikrun>,
    helpoption<dravikrun>,
    versionoption<dravikrun>,
};

// --table and --dates only mean something beside a format that takes them.
bool optionsdone(const dravikrun& run, usageproblem& problem) {
    // Tested here and not in taketable, because a -F later on the line can still change the
    // format. An empty defaulttable marks a format without tables.
    if (run.table && run.format->defaulttable.empty()) {
        problemtext text(problem);
        text.ours("--table names the table of ");
        listformats(text, "-F ", " or ", [](const exportformat& format) { return !format.defaulttable.empty(); });
        return false;
    }
    if (run.ansi && !run.format->takesansi) {
        problemtext text(problem);
        text.ours("--ansi colours ");
        listformats(text, "-F ", " or ", [](const exportformat& format) { return format.takesansi; });
        return false;
    }
    if (run.screengiven && !run.format->takesscreen) {
        problemtext text(problem);
        text.ours("--list, --lines and --title are for ");
        listformats(text, "-F ", " and ", [](const exportformat& format) { return format.takesscreen; });
        return false;
    }
    // Only the share needs rows that can be counted in the last export; a plain --least=USERS is
    // compared with the scan's own count and goes with any format.
    if (run.leastshare > 0 && run.format->rows == rowcount::none) {
        problemtext text(problem);
        text.ours("--least=P% counts the users of the last export of ");
        listformats(text, "-F ", " and ", [](const exportformat& format) { return format.rows != rowcount::none; });
        return false;
    }
    // datesgiven is tested, not isodates. The message names both sides, the formats that take the
    // option and then, with the test turned round, those that do not.
    if (run.datesgiven && !run.format->takesdates) {
        problemtext text(problem);
        text.ours("--dates is for ");
        listformats(text, "-F ", " and ", [](const exportformat& format) { return format.takesdates; });
        text.ours(": ");
        listformats(text, "-F ", " and ", [](const exportformat& format) { return !format.takesdates; });
        text.ours(" write dates of their own");
        return false;
    }
    return true;
}

bool checkline(dravikrun& run, usageproblem& problem) {
    // writeexport holds back only an export that replaces a file, so on standard output there
    // would be no last export to keep.
    if ((run.least > 0 || run.leastshare > 0) && (!run.operand || run.tostandardoutput())) {
        problemtext(problem).ours(
            "--least keeps the last export of a run with KEY: give KEY, and a file rather than -o -");
        return false;
    }
    // An export that is a terminal by any name is one as -o - on a terminal is.
    if (!run.tostandardoutput()) run.fileterminal = terminalformof(exportfilename(run), run.utf8);
    // fileterminal has just been set for a named file, and exportform reads it again later to
    // choose the form of the texts.
    const bool toterminal = run.tostandardoutput() ? forterminal(run.standardoutputform) : run.fileterminal.has_value();
    if (toterminal && !run.format->forterminal) {
        problemtext(problem)
            .ours("-F ")
            .ours(run.format->name)
            .ours(" writes no terminal: name a file with -o, or send standard output to one or to a pipe");
        return false;
    }
    // Reads the key into run.key, which dravik passes to selectkey. Coming last, it reports a bad
    // key only when the rest of the line has passed.
    return readkeyoperand(run.operand, run.key, problem);
}

}  // namespace

// Filled by position: the texts, the options, the two checks and the function to run must stay in
// the order of programdef's members.
const programdef<dravikrun> dravikprogram = {
    {
        "dravik",
        userfilename.data(),
        "[OPTION]... [KEY]",
        dravikdescription(),
        "Exit status: 0 at a normal end, 64 for a command line it does not take, 65 when\n"
        "--least kept the last export, 141 when the reader of its output went\n"
        "away, 255 after Ctrl-C, else the run-time error number (see dravik(1)).\n",
        breakecho::caret,
    },
    options,
    optionsdone,
    checkline,
    dravik,
};

}  // namespace vorn
