// A command line read by the conventions of getopt_long: short options alone or together
// (-hV), a value attached or in the next word (-fPATH, -f PATH, --file=PATH, --file PATH), long
// options by any unambiguous start (--ver), operands before or after the options, and "--"
// before an operand that begins with "-". It knows no program: each program declares its own
// options, each with the variable it sets and its words in --help.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/shortstring.h"

namespace vorn {

// What is wrong with a command line, in words: "unrecognized option '--x'". Control characters
// of the command line are shown as "?".
using usageproblem = shortstring<255>;

// Builds the words of a problem: the program's own words as they are, the command line's with
// its control characters shown as "?".
class problemtext {
public:
    explicit problemtext(usageproblem& text) : text_(&text) { text_->clear(); }
    problemtext& ours(std::string_view words);
    problemtext& theirs(std::string_view words);

private:
    usageproblem* text_;
};

// How an option is spelt: its letter ('\0': long only), its long name, and the name of its
// value in --help ("PATH"; empty: the option takes none).
struct optionname {
    char shortname;
    std::string_view longname;
    std::string_view value;
    constexpr bool takesvalue() const { return !value.empty(); }
};

// One option of a program with settings of type Settings: how it is spelt, its words in --help
// (lines parted by "\n"), and what it does: takes its value (nullptr for one that takes none)
// into the settings, or returns false with problem set when the value is not one it takes.
template <typename Settings>
struct option {
    optionname name;
    std::string_view help;
    bool (*take)(Settings& settings, const char* value, usageproblem& problem);
};

// The options of a program, as the reader and the help see them.
class optionlist {
public:
    virtual std::size_t size() const = 0;
    virtual const optionname& name(std::size_t i) const = 0;
    virtual std::string_view help(std::size_t i) const = 0;
    virtual bool take(std::size_t i, const char* value, usageproblem& problem) = 0;

protected:
    ~optionlist() = default;
};

// A program's declared options, taking their values into settings.
template <typename Settings>
class optionsof final : public optionlist {
public:
    optionsof(std::span<const option<Settings>> options, Settings& settings)
        : options_(options), settings_(&settings) {}
    std::size_t size() const override { return options_.size(); }
    const optionname& name(std::size_t i) const override { return options_[i].name; }
    std::string_view help(std::size_t i) const override { return options_[i].help; }
    bool take(std::size_t i, const char* value, usageproblem& problem) override {
        return options_[i].take(*settings_, value, problem);
    }

private:
    std::span<const option<Settings>> options_;
    Settings* settings_;
};

// Reads args, the words after the program's name, taking each option in turn and the one
// operand into operand (left as it is when there is none). False, with problem set, when the
// words are not a command line of these options: an option it does not take, a value that is
// not one of the option's, a second operand.
[[nodiscard]] bool readcommandline(std::span<const char* const> args, optionlist& options, const char*& operand,
                                   usageproblem& problem);

// The problem with an operand the program does not take: "'OPERAND' what".
[[nodiscard]] usageproblem badoperand(std::string_view operand, std::string_view what);

}  // namespace vorn
