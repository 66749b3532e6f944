/*
 * Sends buffered output on its way before a read, and brings a program to its stop without a
 * failing write throwing again. While the program runs, a failed flush or read goes to
 * throwioerror; once it is stopping, the stop functions use only the try calls, which ignore
 * errors. Stops that write something of their own flush first, so that it follows the earlier
 * output.
 */
#include "runtime/console.h"

#include "base/numbertext.h"
#include "platform/clock.h"
#include "platform/interruption.h"

namespace vorn {

void console::checkinterruption() {
    if (pendinginterruption() != interruption::none) throwinterruption();
}

// With the last flush at 100 ms, a line that ends at 110 ms waits and one that ends at 120 ms goes
// out.
bool console::due() const { return now() - lastflush_ >= linedelay; }

void console::flush() {
    // The time is noted before the write, and only where the console is line by line, since due is
    // asked only there.
    if (linebuffered_) lastflush_ = now();
    check(output_.flush());
}

// With 300 bytes out and 280 of them in whole units, a failed flush takes back the last 20; one
// that succeeds takes back nothing.
void console::tryflush() noexcept {
    // What still cannot go out leaves no part of a line behind where it can be taken back.
    if (output_.flush() && output_.bytesout() != output_.wholeunitsout())
        (void)sink_->takeback(output_.bytesout() - output_.wholeunitsout());
}

void console::trymessage(std::string_view text) noexcept {
    if (messages_) {
        (void)messages_->writeall(text);
    } else {
        trywrite(text);
    }
}

void console::trywrite(std::string_view text) noexcept {
    if (!output_.write(text)) (void)output_.flush();
}

namespace {

constexpr std::string_view inputname = "standard input";

}  // namespace

string255 console::readln() {
    flush();
    string255 line;
    if (std::error_code error = input_.readline(line))
        throwioerror(error, ioop::read, {at::console_input, at::read}, inputname);
    return line;
}

std::int32_t console::readnumber() {
    flush();
    numberword word;
    if (std::error_code error = input_.readnumberword(word))
        throwioerror(error, ioop::read, {at::console_input, at::read}, inputname);
    if (word.empty()) return 0;  // the input ended before a number
    const std::optional<std::int32_t> value = parsenumber(word);
    if (!value) throwioerror(runerrc::not_a_number, ioop::read, {at::console_input, at::number}, inputname);
    return *value;
}

void stopforerror(console& con, const runtimeerror& error, const diagnostics* diag) noexcept {
    con.tryflush();
    con.trymessage(runerrormessage(error.code, error.where));
    if (diag) diag->say(error.file, error.cause);
}

int stopforoutofmemory(console& con, const diagnostics* diag) noexcept {
    con.tryflush();
    con.trymessage(runerrormessage(rt_not_enough_memory, {at::memory, at::allocate}));
    if (diag) diag->say("not enough memory for the run");
    return rt_not_enough_memory;
}

void stopforbreak(console& con, breakecho echo) noexcept {
    // Dropped before the flush, which would otherwise write the pending line out.
    con.droppending();
    con.tryflush();
    // A terminal that showed "^C" as the key was pressed needs only the line end.
    if (echo == breakecho::caret && !con.quiet()) con.trywrite(con.breakechoed() ? "\r\n" : "^C\r\n");
}

void stopforendrequest(console& con) noexcept {
    con.droppending();
    con.tryflush();
    endbyendrequest();
}

void stopforreadergone() noexcept { endbyreadergone(); }

}  // namespace vorn
