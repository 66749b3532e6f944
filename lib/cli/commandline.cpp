/*
 * Walks the words of a command line once, left to right, and sorts each into a long option, a
 * group of short ones or the operand. Options are looked up by name in the optionlist, which then
 * takes the value itself, so settings change while reading is still under way. The word index is
 * shared by reference with the option readers, which move it on when a value stands in a word of
 * its own. The first failure stops the walk with its words in problem, and what earlier options
 * set stays set.
 */
#include "cli/commandline.h"

#include <array>
#include <string_view>

#include "base/spanwriter.h"
#include "base/textform.h"

namespace vorn {

problemtext& problemtext::ours(std::string_view words) {
    text_->append(words);
    return *this;
}

problemtext& problemtext::theirs(std::string_view words) {
    // The problem holds at most its capacity, and each character is shown as one.
    std::array<char, usageproblem::capacity> shown;
    spanwriter out(shown);
    mustfit(putcontrolsshown(out, words.substr(0, shown.size())));
    text_->append(out.written());
    return *this;
}

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// The option a long name names exactly, or else the one it is the start of; none when it
// names none or more than one.
std::size_t findlong(std::string_view name, const optionlist& options, bool& ambiguous) {
    // An exact name wins even after two longer ones have matched, so the loop goes on once
    // ambiguous is set. With "version" and "verbose", "ver" matches both and gives none, while
    // "vers" gives "version".
    std::size_t found = none;
    ambiguous = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string_view longname = options.name(i).longname;
        if (longname.substr(0, name.size()) != name) continue;
        if (longname.size() == name.size()) return i;
        if (found != none) ambiguous = true;
        found = i;
    }
    return ambiguous ? none : found;
}

// Letters must match exactly, case included; were two options to share one, the first in the list
// would be found.
std::size_t findshort(char name, const optionlist& options) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options.name(i).shortname != '\0' && options.name(i).shortname == name) return i;
    return none;
}

// Reads "--name" or "--name=value" at args[i]; a value in the next word moves i on.
bool readlong(std::span<const char* const> args, std::size_t& i, optionlist& options, usageproblem& problem) {
    std::string_view word = std::string_view(args[i]).substr(2);
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    bool ambiguous = false;
    const std::size_t found = findlong(name, options, ambiguous);
    if (found == none) {
        problemtext(problem)
            .ours(ambiguous ? "option '--" : "unrecognized option '--")
            .theirs(name)
            .ours(ambiguous ? "' is ambiguous" : "'");
        return false;
    }
    const optionname& option = options.name(found);
    const char* value = nullptr;
    if (equals != std::string_view::npos) {
        if (!option.takesvalue()) {
            problemtext(problem).ours("option '--").ours(option.longname).ours("' doesn't allow an argument");
            return false;
        }
        // Points into the argument itself, so the value stays NUL-terminated without a copy: in
        // "--file=PATH" equals is 4, and the value starts at offset 7. "--file=" gives an empty
        // string, not nullptr.
        value = args[i] + 2 + equals + 1;
    } else if (option.takesvalue()) {
        if (i + 1 == args.size()) {
            problemtext(problem).ours("option '--").ours(option.longname).ours("' requires an argument");
            return false;
        }
        // The next word is the value whatever it looks like, even "--" or one that begins with
        // "-".
        value = args[++i];
    }
    return options.take(found, value, problem);
}

// Reads "-abc", "-fVALUE" or "-f VALUE" at args[i]; a value in the next word moves i on.
bool readshort(std::span<const char* const> args, std::size_t& i, optionlist& options, usageproblem& problem) {
    const char* word = args[i];
    for (std::size_t at = 1; word[at] != '\0'; ++at) {
        const std::size_t found = findshort(word[at], options);
        if (found == none) {
            problemtext(problem).ours("invalid option -- '").theirs({word + at, 1}).ours("'");
            return false;
        }
        if (!options.name(found).takesvalue()) {
            if (!options.take(found, nullptr, problem)) return false;
            continue;
        }
        // The rest of the word is the value, so no letter after this one is read as an option:
        // "-qfPATH" takes q, then f with "PATH". An "=" is not skipped here: "-f=PATH" gives
        // "=PATH".
        if (word[at + 1] != '\0') return options.take(found, word + at + 1, problem);
        if (i + 1 < args.size()) return options.take(found, args[++i], problem);
        problemtext(problem).ours("option requires an argument -- '").theirs({word + at, 1}).ours("'");
        return false;
    }
    return true;
}

// A flag of its own tells whether an operand was read, so a value the caller put in operand
// beforehand does not count as one.
bool readoperand(const char* word, const char*& operand, bool& given, usageproblem& problem) {
    if (given) {
        problemtext(problem).ours("extra operand '").theirs(word).ours("'");
        return false;
    }
    operand = word;
    given = true;
    return true;
}

}  // namespace

usageproblem badoperand(std::string_view operand, std::string_view what) {
    usageproblem problem;
    problemtext(problem).ours("'").theirs(operand).ours("' ").ours(what);
    return problem;
}

bool readcommandline(std::span<const char* const> args, optionlist& options, const char*& operand,
                     usageproblem& problem) {
    bool readingoptions = true, operandgiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        bool read = true;
        // Only the first "--" is dropped; a later one is read as an operand.
        if (readingoptions && word == "--") {
            readingoptions = false;
        } else if (readingoptions && word.starts_with("--")) {
            // This must come before the short options, whose test a word such as "--file" would
            // pass too. A lone "-" fails both and is an operand.
            read = readlong(args, i, options, problem);
        } else if (readingoptions && word.size() > 1 && word[0] == '-') {
            read = readshort(args, i, options, problem);
        } else {
            read = readoperand(args[i], operand, operandgiven, problem);
        }
        if (!read) return false;
    }
    return true;
}

}  // namespace vorn
