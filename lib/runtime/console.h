// The programs' console: line output ending in CR LF and line or number input, with every
// operation checked. A failure throws runtimeerror and Ctrl-C throws breakrequest;
// runmainblock turns them into the run-time error stop or the break exit.
//
// Texts of the board's own, from the user file, are passed as boardtext and written in the
// console's text form; on a terminal that form keeps every byte of them from acting as a
// control character. The programs' own texts are written as they are.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

#include "base/shortstring.h"
#include "base/textform.h"
#include "base/textscan.h"
#include "io/bufwriter.h"
#include "io/lineinput.h"
#include "io/stream.h"
#include "runtime/diagnostics.h"
#include "runtime/runerror.h"

namespace vorn {

// A text of the board's, as stored in the user file.
struct boardtext {
    std::string_view bytes;
};

// A name the operator gave, such as a file's: written as it is, but on a terminal with its
// control characters as "?".
struct nametext {
    std::string_view bytes;
};

class console final : public flushwatcher {
public:
    // outbuffer holds the output until it is written out; it must outlive the console.
    console(insource& in, outsink& out, std::span<char> outbuffer) : input_(in), sink_(&out), output_(out, outbuffer) {}

    // How the board's texts are written; as stored unless set.
    void settextform(textform form) { form_ = form; }
    // Writes lines out soon after they end, as a terminal wants: at once when none went out in
    // the last few milliseconds, else with the next line after them, or when showpending asks;
    // else only when the buffer is full, before a read and at the end.
    void setlinebuffered(bool each) { linebuffered_ = each; }
    // The terminal shows "^C" itself when Ctrl-C is pressed, so the stop writes only a line end.
    void setbreakechoed(bool echoed) { breakechoed_ = echoed; }
    // The name of the output stream in diagnostics.
    void setoutputname(std::string_view name) { outputname_ = name; }
    // A quiet console, whose output goes nowhere: the run-time error message of a stop goes to
    // messages instead, and Ctrl-C leaves no caret.
    void setquiet(outsink& messages) { messages_ = &messages; }
    bool quiet() const { return messages_ != nullptr; }

    // Writes the pieces with no line end.
    template <typename... Pieces>
    void write(const Pieces&... pieces) {
        [[maybe_unused]] formbuffers<Pieces...> scratch;
        [[maybe_unused]] std::size_t next = 0;
        check(output_.write(view(pieces, scratch, next)...));
    }
    // Writes the pieces and CR LF; writeln() writes an empty line.
    template <typename... Pieces>
    void writeln(const Pieces&... pieces) {
        pendingln(pieces...);
        commitln();
    }

    // Writes a line that stands for something done beside it (a row of an export): the line is
    // pending until commitln, and a stop by Ctrl-C or a request to end drops it, so that the
    // console never names what was not done. A stop by a run-time error keeps it.
    template <typename... Pieces>
    void pendingln(const Pieces&... pieces) {
        [[maybe_unused]] formbuffers<Pieces...> scratch;
        [[maybe_unused]] std::size_t next = 0;
        check(output_.writeline(view(pieces, scratch, next)...));
        pending_ = true;
    }
    // A line of a label and one of the board's texts, as pendingln(label, boardtext{text}) and
    // writeln(label, boardtext{text}) write it; as stored, built in place in two copies of a
    // known size: the line a scan writes for every user it names.
    // The text is a short string or a text field where it lies: Capacity bytes held, of which
    // the first size() count.
    // In another form, a text of plain printable ASCII, which every form leaves as it is, goes in
    // the same copy; any other a byte at a time, each as the form has it (see putinform).
    template <std::size_t N, typename Text>
    void pendinglabelled(const char (&label)[N], const Text& text) {
        constexpr std::size_t labelsize = N - 1, Capacity = Text::capacity;
        if (form_ != textform::stored) {
            constexpr auto unprintable = [](const auto& c) { return c.unprintable(); };
            if constexpr (requires { text.scan(unprintable); }) {
                const textscan scan = text.scan(unprintable);
                if (scan.marked) return pendingformed(label, text, scan.length);
            } else {
                return pendingln(label, boardtext{text.view()});  // a text with no scan of its own
            }
        }
        check(output_.buildline<labelsize + Capacity>([&](std::span<char, labelsize + Capacity> line) {
            std::memcpy(line.data(), label, labelsize);
            std::memcpy(line.data() + labelsize, text.storage().data(), Capacity);
            return labelsize + text.size();
        }));
        pending_ = true;
    }
    // The same for a text with a byte that is no printable ASCII, length bytes long, in a form
    // other than stored: each byte's entry of the form's table copied whole into the line.
    template <std::size_t N, typename Text>
    void pendingformed(const char (&label)[N], const Text& text, std::size_t length) {
        constexpr std::size_t labelsize = N - 1, Max = labelsize + formwidth(Text::capacity);
        const formtable& table = formof(form_);
        check(output_.buildline<Max>([&](std::span<char, Max> line) {
            std::memcpy(line.data(), label, labelsize);
            char* at = line.data() + labelsize;
            for (const char c : std::string_view(text.storage().data(), length)) {
                const formbyte& b = table[static_cast<unsigned char>(c)];
                std::memcpy(at, b.bytes.data(), b.bytes.size());  // all three: within Max, as each is
                at += b.length;
            }
            return static_cast<std::size_t>(at - line.data());
        }));
        pending_ = true;
    }
    template <std::size_t N, typename Text>
    void writelabelled(const char (&label)[N], const Text& text) {
        pendinglabelled(label, text);
        commitln();
    }
    // The pending line stands: written out soon where the console is line by line.
    void commitln() {
        pending_ = false;
        if (linebuffered_ && due()) flush();
    }
    // Writes out, where the console is line by line, the lines that wait to be shown: before
    // the program does something that may take a while, such as reading a file.
    void showpending() {
        if (linebuffered_) flush();
    }
    // The same but for a pending line, before another stream writes out and perhaps waits;
    // errors show at the console's next write.
    void beforeflush() noexcept override {
        if (!linebuffered_) return;
        (void)(pending_ ? output_.flushallbutlast() : output_.flush());
    }
    // For the stop paths: drops the pending line, if any.
    void droppending() noexcept {
        if (pending_) output_.droplast();
        pending_ = false;
    }

    // Both inputs first write out what is buffered, so the prompt is on the screen.
    [[nodiscard]] string255 readln();
    // Reads a number by the numeric input convention; not a number stops with error 106.
    [[nodiscard]] std::int32_t readnumber();

    void flush();
    // Flushes what it can, for the stop paths, and where a write fails part way, takes back the
    // part of a line it left (in a regular file); never throws.
    void tryflush() noexcept;
    // Writes text straight out, for the stop paths; never throws.
    void trywrite(std::string_view text) noexcept;
    // Writes a run-time error message where it goes: on the console, or where a quiet console
    // sends it; never throws.
    void trymessage(std::string_view text) noexcept;

    bool breakechoed() const { return breakechoed_; }
    // The form in which the board's texts are shown.
    textform form() const { return form_; }

    // Throws breakrequest once Ctrl-C has been pressed, endrequest once the program was asked
    // to end.
    static void checkinterruption();

private:
    // Room for one board text of a line in any form: no board text is longer than 255.
    using formbuffer = std::array<char, formwidth(string255::capacity)>;
    template <typename Piece>
    static constexpr bool converted = std::is_same_v<Piece, boardtext> || std::is_same_v<Piece, nametext>;
    template <typename... Pieces>
    using formbuffers = std::array<formbuffer, (std::size_t{converted<Pieces>} + ... + 0)>;

    bool onterminal() const { return form_ == textform::terminalutf8 || form_ == textform::terminalascii; }

    // Whether lines written a moment ago are to go out now: a terminal shows lines that come
    // fast a few at a time, in far fewer writes than lines, and none waits longer than this.
    static constexpr std::chrono::milliseconds linedelay{20};
    bool due() const;

    template <typename Piece, typename Buffers>
    std::string_view view(const Piece& piece, Buffers& scratch, std::size_t& next) const {
        if constexpr (std::is_same_v<Piece, boardtext>) {
            if (form_ == textform::stored) return piece.bytes;
            spanwriter out(scratch[next++]);
            mustfit(putinform(out, piece.bytes, form_));
            return out.written();
        } else if constexpr (std::is_same_v<Piece, nametext>) {
            if (!onterminal()) return piece.bytes;
            spanwriter out(scratch[next++]);
            mustfit(putcontrolsshown(out, piece.bytes));
            return out.written();
        } else {
            return std::string_view(piece);
        }
    }

    void check(std::error_code error) const {
        if (error) throwioerror(error, ioop::write, {at::console_output, at::write}, outputname_);
    }

    lineinput input_;
    outsink* sink_;
    bufwriter output_;
    textform form_ = textform::stored;
    bool linebuffered_ = false;
    bool breakechoed_ = false;
    std::string_view outputname_ = "standard output";
    outsink* messages_ = nullptr;
    bool pending_ = false;
    std::chrono::steady_clock::time_point lastflush_{};
};

// What a program writes when Ctrl-C ends it.
enum class breakecho { silent, caret };

void stopforerror(console& con, const runtimeerror& error, const diagnostics* diag) noexcept;
void stopforbreak(console& con, breakecho echo) noexcept;
// Out of memory: stops as on a run-time error, error 8, saying so in words; returns the number.
int stopforoutofmemory(console& con, const diagnostics* diag) noexcept;
[[noreturn]] void stopforendrequest(console& con) noexcept;
[[noreturn]] void stopforreadergone() noexcept;

// Runs a program's main block: returns its exit code, or stops it on a run-time error (console
// output flushed, the message written, the error number returned, and the error said in words
// through diag when there is one), on Ctrl-C (255), or on a request to end (console output
// written as far as it goes, then ended by that signal), or when the reader of its output went
// away (ended at once by SIGPIPE, saying nothing).
template <typename Body>
int runmainblock(console& con, breakecho echo, Body&& body, const diagnostics* diag = nullptr) noexcept {
    try {
        const int code = body();
        con.flush();
        return code;
    } catch (const runtimeerror& error) {
        stopforerror(con, error, diag);
        return error.code;
    } catch (const breakrequest&) {
        stopforbreak(con, echo);
        return break_exit_code;
    } catch (const endrequest&) {
        stopforendrequest(con);
    } catch (const readergone&) {
        stopforreadergone();
    } catch (const std::bad_alloc&) {
        // Unwound to here, every file the run was writing is closed: a replacement is removed.
        return stopforoutofmemory(con, diag);
    }
}

}  // namespace vorn
