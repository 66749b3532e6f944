#include "cli/commandline.h"

#include <array>
#include <string_view>

#include "base/spanwriter.h"
#include "base/textform.h"

namespace vorn {

namespace {

enum class optionid { file, output, utf8, help, version };

struct optiondef {
    char shortname;  // '\0': long only
    std::string_view longname;
    bool takesvalue;
    optionid id;
};

constexpr optiondef optiondefs[] = {
    {'f', "file", true, optionid::file},        {'o', "output", true, optionid::output},
    {'\0', "utf8", false, optionid::utf8},      {'h', "help", false, optionid::help},
    {'V', "version", false, optionid::version},
};

bool offered(const optiondef& option, bool takesoutput) { return takesoutput || option.id != optionid::output; }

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

void take(const optiondef& option, const char* value, commandline& line) {
    switch (option.id) {
        case optionid::file: line.file = value; break;
        case optionid::output: line.output = value; break;
        case optionid::utf8: line.utf8 = true; break;
        case optionid::help: line.help = true; break;
        case optionid::version: line.version = true; break;
    }
}

// The option a long name names exactly, or else the one it is the start of; nothing when it
// names none or more than one.
const optiondef* findlong(std::string_view name, bool takesoutput, bool& ambiguous) {
    const optiondef* found = nullptr;
    ambiguous = false;
    for (const optiondef& option : optiondefs) {
        if (!offered(option, takesoutput) || option.longname.substr(0, name.size()) != name) continue;
        if (option.longname.size() == name.size()) return &option;
        if (found) ambiguous = true;
        found = &option;
    }
    return ambiguous ? nullptr : found;
}

const optiondef* findshort(char name, bool takesoutput) {
    for (const optiondef& option : optiondefs)
        if (offered(option, takesoutput) && option.shortname == name) return &option;
    return nullptr;
}

// Reads "--name" or "--name=value" at args[i]; a value in the next word moves i on.
bool readlong(std::span<const char* const> args, std::size_t& i, bool takesoutput, commandline& line,
              usageproblem& problem) {
    std::string_view word = std::string_view(args[i]).substr(2);
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    bool ambiguous = false;
    const optiondef* option = findlong(name, takesoutput, ambiguous);
    if (!option) {
        problemtext(problem)
            .ours(ambiguous ? "option '--" : "unrecognized option '--")
            .theirs(name)
            .ours(ambiguous ? "' is ambiguous" : "'");
        return false;
    }
    const char* value = nullptr;
    if (equals != std::string_view::npos) {
        if (!option->takesvalue) {
            problemtext(problem).ours("option '--").ours(option->longname).ours("' doesn't allow an argument");
            return false;
        }
        value = args[i] + 2 + equals + 1;
    } else if (option->takesvalue) {
        if (i + 1 == args.size()) {
            problemtext(problem).ours("option '--").ours(option->longname).ours("' requires an argument");
            return false;
        }
        value = args[++i];
    }
    take(*option, value, line);
    return true;
}

// Reads "-abc", "-fVALUE" or "-f VALUE" at args[i]; a value in the next word moves i on.
bool readshort(std::span<const char* const> args, std::size_t& i, bool takesoutput, commandline& line,
               usageproblem& problem) {
    const char* word = args[i];
    for (std::size_t at = 1; word[at] != '\0'; ++at) {
        const optiondef* option = findshort(word[at], takesoutput);
        if (!option) {
            problemtext(problem).ours("invalid option -- '").theirs({word + at, 1}).ours("'");
            return false;
        }
        if (!option->takesvalue) {
            take(*option, nullptr, line);
            continue;
        }
        if (word[at + 1] != '\0') {
            take(*option, word + at + 1, line);
        } else if (i + 1 < args.size()) {
            take(*option, args[++i], line);
        } else {
            problemtext(problem).ours("option requires an argument -- '").theirs({word + at, 1}).ours("'");
            return false;
        }
        return true;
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

}  // namespace

usageproblem badoperand(std::string_view operand, std::string_view what) {
    usageproblem problem;
    problemtext(problem).ours("'").theirs(operand).ours("' ").ours(what);
    return problem;
}

bool readcommandline(std::span<const char* const> args, bool takesoutput, commandline& line, usageproblem& problem) {
    line = commandline{};
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        bool read = true;
        if (options && word == "--") {
            options = false;
        } else if (options && word.starts_with("--")) {
            read = readlong(args, i, takesoutput, line, problem);
        } else if (options && word.size() > 1 && word[0] == '-') {
            read = readshort(args, i, takesoutput, line, problem);
        } else {
            read = readoperand(args[i], line, problem);
        }
        if (!read) return false;
    }
    return true;
}

}  // namespace vorn
