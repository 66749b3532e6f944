#include "cli/commandline.h"

#include <array>
#include <string_view>

#include "base/spanwriter.h"
#include "base/textform.h"

namespace vorn {

namespace {

// Builds the words of a problem, with the command line's control characters as "?".
class problemtext {
public:
    explicit problemtext(usageproblem& text) : text_(&text) { text_->clear(); }
    problemtext& ours(std::string_view words) {
        text_->append(words);
        return *this;
    }
    problemtext& theirs(std::string_view words) {
        // The problem holds at most its capacity, and each character is shown as one.
        std::array<char, usageproblem::capacity> shown;
        spanwriter out(shown);
        mustfit(putcontrolsshown(out, words.substr(0, shown.size())));
        text_->append(out.written());
        return *this;
    }

private:
    usageproblem* text_;
};

bool offered(const optiondef& option, tool which) { return takes(option.takenby, which); }
bool takesvalue(const optiondef& option) { return !option.value.empty(); }

// Takes the option into line; false, with problem set, when its value is not one it takes.
bool take(const optiondef& option, const char* value, commandline& line, usageproblem& problem) {
    const std::string_view given = value ? value : "";
    switch (option.id) {
        case optionid::file: line.file = value; break;
        case optionid::output: line.output = value; break;
        case optionid::format:
            line.formatgiven = true;
            if (given == "csv") {
                line.format = exportformat::csv;
            } else if (given == "jsonl") {
                line.format = exportformat::jsonl;
            } else if (given == "sql") {
                line.format = exportformat::sql;
            } else {
                problemtext(problem).ours("'").theirs(given).ours("' is not a format: give csv, jsonl or sql");
                return false;
            }
            break;
        case optionid::table:
            if (!plainidentifier(given)) {
                problemtext(problem).ours("'").theirs(given).ours(
                    "' is not a plain name: give a letter or _, then letters, digits and _");
                return false;
            }
            line.table = value;
            break;
        case optionid::dates:
            line.datesgiven = true;
            if (given != "iso") {
                problemtext(problem).ours("'").theirs(given).ours("' is not a form of the dates: give iso");
                return false;
            }
            line.isodates = true;
            break;
        case optionid::numbers: line.numbers = true; break;
        case optionid::name: line.name = value; break;
        case optionid::quiet: line.quiet = true; break;
        case optionid::utf8: line.utf8 = true; break;
        case optionid::help: line.help = true; break;
        case optionid::version: line.version = true; break;
    }
    return true;
}

// The option a long name names exactly, or else the one it is the start of; nothing when it
// names none or more than one.
const optiondef* findlong(std::string_view name, tool which, bool& ambiguous) {
    const optiondef* found = nullptr;
    ambiguous = false;
    for (const optiondef& option : optiondefs) {
        if (!offered(option, which) || option.longname.substr(0, name.size()) != name) continue;
        if (option.longname.size() == name.size()) return &option;
        if (found) ambiguous = true;
        found = &option;
    }
    return ambiguous ? nullptr : found;
}

const optiondef* findshort(char name, tool which) {
    for (const optiondef& option : optiondefs)
        if (offered(option, which) && option.shortname != '\0' && option.shortname == name) return &option;
    return nullptr;
}

// Reads "--name" or "--name=value" at args[i]; a value in the next word moves i on.
bool readlong(std::span<const char* const> args, std::size_t& i, tool which, commandline& line, usageproblem& problem) {
    std::string_view word = std::string_view(args[i]).substr(2);
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    bool ambiguous = false;
    const optiondef* option = findlong(name, which, ambiguous);
    if (!option) {
        problemtext(problem)
            .ours(ambiguous ? "option '--" : "unrecognized option '--")
            .theirs(name)
            .ours(ambiguous ? "' is ambiguous" : "'");
        return false;
    }
    const char* value = nullptr;
    if (equals != std::string_view::npos) {
        if (!takesvalue(*option)) {
            problemtext(problem).ours("option '--").ours(option->longname).ours("' doesn't allow an argument");
            return false;
        }
        value = args[i] + 2 + equals + 1;
    } else if (takesvalue(*option)) {
        if (i + 1 == args.size()) {
            problemtext(problem).ours("option '--").ours(option->longname).ours("' requires an argument");
            return false;
        }
        value = args[++i];
    }
    return take(*option, value, line, problem);
}

// Reads "-abc", "-fVALUE" or "-f VALUE" at args[i]; a value in the next word moves i on.
bool readshort(std::span<const char* const> args, std::size_t& i, tool which, commandline& line,
               usageproblem& problem) {
    const char* word = args[i];
    for (std::size_t at = 1; word[at] != '\0'; ++at) {
        const optiondef* option = findshort(word[at], which);
        if (!option) {
            problemtext(problem).ours("invalid option -- '").theirs({word + at, 1}).ours("'");
            return false;
        }
        if (!takesvalue(*option)) {
            if (!take(*option, nullptr, line, problem)) return false;
            continue;
        }
        if (word[at + 1] != '\0') return take(*option, word + at + 1, line, problem);
        if (i + 1 < args.size()) return take(*option, args[++i], line, problem);
        problemtext(problem).ours("option requires an argument -- '").theirs({word + at, 1}).ours("'");
        return false;
    }
    return true;
}

bool readoperand(const char* word, commandline& line, usageproblem& problem) {
    if (line.operand) {
        problemtext(problem).ours("extra operand '").theirs(word).ours("'");
        return false;
    }
    line.operand = word;
    return true;
}

// Options that only mean something beside others.
bool checktogether(const commandline& line, usageproblem& problem) {
    if (line.table && line.format != exportformat::sql) {
        problemtext(problem).ours("--table names the table of -F sql");
        return false;
    }
    if (line.datesgiven && line.format != exportformat::csv) {
        problemtext(problem).ours("--dates is for the CSV export: -F jsonl and -F sql write dates as YYYY-MM-DD");
        return false;
    }
    return true;
}

}  // namespace

usageproblem badoperand(std::string_view operand, std::string_view what) {
    usageproblem problem;
    problemtext(problem).ours("'").theirs(operand).ours("' ").ours(what);
    return problem;
}

bool plainidentifier(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (name.empty() || name.size() > 63 || !letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

bool readcommandline(std::span<const char* const> args, tool which, commandline& line, usageproblem& problem) {
    line = commandline{};
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        bool read = true;
        if (options && word == "--") {
            options = false;
        } else if (options && word.starts_with("--")) {
            read = readlong(args, i, which, line, problem);
        } else if (options && word.size() > 1 && word[0] == '-') {
            read = readshort(args, i, which, line, problem);
        } else {
            read = readoperand(args[i], line, problem);
        }
        if (!read) return false;
    }
    return checktogether(line, problem);
}

}  // namespace vorn
