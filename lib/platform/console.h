// The programs' console: line output ending in CR LF and line or number input, with every
// operation checked. A failure throws runtimeerror and Ctrl-C throws breakrequest; runprogram
// turns them into the run-time error stop or the break exit.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "bufwriter.h"
#include "lineinput.h"
#include "runerror.h"
#include "shortstring.h"
#include "stream.h"

namespace vorn {

class console {
public:
    console(insource& in, outsink& out) : input_(in), output_(out) {}

    // Writes the pieces with no line end.
    void write(std::initializer_list<std::string_view> pieces);
    // Writes the pieces and CR LF; writeln({}) writes an empty line.
    void writeln(std::initializer_list<std::string_view> pieces);

    // Both inputs first write out what is buffered, so the prompt is on the screen.
    string255 readln();
    std::int32_t readnumber();

    void flush();
    // Flushes what it can, for the stop paths; never throws.
    void tryflush() noexcept;
    // Writes text straight out, for the stop paths; never throws.
    void trywrite(std::string_view text) noexcept;

    // Throws breakrequest once Ctrl-C has been pressed.
    static void checkbreak();

private:
    [[noreturn]] static void fail(int err, ioop op, std::uint16_t segment, std::uint16_t offset);

    lineinput input_;
    bufwriter output_;
};

// What a program writes when Ctrl-C ends it.
enum class breakecho { silent, caret };

// Runs a program's main block: returns its exit code, or stops it on a run-time error (console
// output flushed, the message written, the error number returned) or on Ctrl-C (255).
template <typename Body>
int runprogram(console& con, breakecho echo, Body&& body) noexcept;

}  // namespace vorn

#include "console_run.h"
