/*
 * Carries the programs' console text and turns the error numbers of the buffered reader and writer
 * into exceptions. Each checked call hands a nonzero result to fail, which throws; the try calls
 * drop errors instead, so the stop functions can use them after a failure without throwing again.
 */
#include "console.h"

#include <cerrno>

#include "osfile.h"

namespace vorn {

// Never returns: EINTR becomes breakrequest, and other errors become a run-time error located at
// segment and offset.
void console::fail(int err, ioop op, std::uint16_t segment, std::uint16_t offset) {
    if (err == EINTR) throw breakrequest{};
    throw runtimeerror{runerrorcode(err, op), {segment, offset}};
}

void console::checkbreak() {
    if (breakpending()) throw breakrequest{};
}

void console::write(std::initializer_list<std::string_view> pieces) {
    if (int err = output_.write(pieces)) fail(err, ioop::write, at::console_output, at::write);
}

void console::writeln(std::initializer_list<std::string_view> pieces) {
    if (int err = output_.writeline(pieces)) fail(err, ioop::write, at::console_output, at::write);
}

void console::flush() {
    if (int err = output_.flush()) fail(err, ioop::write, at::console_output, at::write);
}

void console::tryflush() noexcept { output_.flush(); }

void console::trywrite(std::string_view text) noexcept {
    if (output_.write({text}) == 0) output_.flush();
}

string255 console::readln() {
    flush();
    string255 line;
    if (int err = input_.readline(line)) fail(err, ioop::read, at::console_input, at::read);
    return line;
}

std::int32_t console::readnumber() {
    flush();
    std::int32_t value = 0;
    int err = input_.readnumber(value);
    // This is the parser's verdict on the text, not a failed read, so it must be taken before fail
    // maps it as one.
    if (err == lineinput::invalid_number)
        throw runtimeerror{rt_invalid_numeric, {at::console_input, at::number}};
    if (err) fail(err, ioop::read, at::console_input, at::read);
    return value;
}

void stopforerror(console& con, const runtimeerror& error) noexcept {
    // Output buffered before the error goes out first, so the message follows it.
    con.tryflush();
    con.trywrite(runerrormessage(error.code, error.where));
}

void stopforbreak(console& con, breakecho echo) noexcept {
    // From here on a wait to write is no longer cut short, unless Ctrl-C is pressed again.
    clearbreak();
    con.tryflush();
    if (echo == breakecho::caret) con.trywrite("^C\r\n");
}

}  // namespace vorn
