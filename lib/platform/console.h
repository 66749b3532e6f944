// The programs' console: line output ending in CR LF and line or number input, with every
// operation checked. A failure throws runtimeerror and Ctrl-C throws breakrequest;
// runmainblock turns them into the run-time error stop or the break exit.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/shortstring.h"
#include "platform/bufwriter.h"
#include "platform/lineinput.h"
#include "platform/runerror.h"
#include "platform/stream.h"

namespace vorn {

class console {
public:
    // outbuffer holds the output until it is written out; it must outlive the console.
    console(insource& in, outsink& out, std::span<char> outbuffer) : input_(in), output_(out, outbuffer) {}

    // Writes the pieces with no line end.
    template <typename... Pieces>
    void write(const Pieces&... pieces) {
        check(output_.write(pieces...));
    }
    // Writes the pieces and CR LF; writeln() writes an empty line.
    template <typename... Pieces>
    void writeln(const Pieces&... pieces) {
        check(output_.writeline(pieces...));
    }

    // Both inputs first write out what is buffered, so the prompt is on the screen.
    string255 readln();
    // Reads a number by the numeric input convention; not a number stops with error 106.
    std::int32_t readnumber();

    void flush();
    // Flushes what it can, for the stop paths; never throws.
    void tryflush() noexcept;
    // Writes text straight out, for the stop paths; never throws.
    void trywrite(std::string_view text) noexcept;

    // Throws breakrequest once Ctrl-C has been pressed, endrequest once the program was asked
    // to end.
    static void checkinterruption();

private:
    static void check(std::error_code error) {
        if (error) throwioerror(error, ioop::write, {at::console_output, at::write});
    }

    lineinput input_;
    bufwriter output_;
};

// What a program writes when Ctrl-C ends it.
enum class breakecho { silent, caret };

void stopforerror(console& con, const runtimeerror& error) noexcept;
void stopforbreak(console& con, breakecho echo) noexcept;
[[noreturn]] void stopforendrequest(console& con) noexcept;

// Runs a program's main block: returns its exit code, or stops it on a run-time error (console
// output flushed, the message written, the error number returned), on Ctrl-C (255), or on a
// request to end (console output written as far as it goes, then ended by that signal).
template <typename Body>
int runmainblock(console& con, breakecho echo, Body&& body) noexcept {
    try {
        const int code = body();
        con.flush();
        return code;
    } catch (const runtimeerror& error) {
        stopforerror(con, error);
        return error.code;
    } catch (const breakrequest&) {
        stopforbreak(con, echo);
        return break_exit_code;
    } catch (const endrequest&) {
        stopforendrequest(con);
    }
}

}  // namespace vorn
