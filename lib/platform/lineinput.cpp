/*
 * Reads lines and numbers from a byte source. Bytes come through next, which refills the buffer by
 * fill, ends the input for good at Ctrl-Z or an empty read, and drops the LF of a CR LF pair.
 * readline and readnumber sit on top of it and share its state, so they can be mixed; a number
 * uses up its whole line.
 */
#include "lineinput.h"

namespace vorn {

namespace {

constexpr int ctrl_z = 26;
constexpr int cr = '\r';
constexpr int lf = '\n';
constexpr std::size_t max_number_text = 32;

int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool parsehex(std::string_view digits, std::uint32_t& value) {
    if (digits.empty()) return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        int d = hexdigit(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint64_t>(d);
        // Checked at each digit, so v never outgrows 64 bits however many digits come; leading
        // zeros do no harm.
        if (v > 0xFFFFFFFFu) return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

// Magnitudes up to limit only: 2147483647, or 2147483648 after a minus sign.
bool parsedecimal(std::string_view digits, std::uint64_t limit, std::uint32_t& value) {
    if (digits.empty()) return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > limit) return false;
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

bool parsenumber(std::string_view text, std::int32_t& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::uint32_t magnitude = 0;
    if (!text.empty() && text[0] == '$') {
        if (!parsehex(text.substr(1), magnitude)) return false;
    } else {
        // "-2147483648" passes with the larger limit, and negating 0x80000000 gives the same bits,
        // the lowest 32-bit value; without the minus it is refused.
        const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
        if (!parsedecimal(text, limit, magnitude)) return false;
    }
    // Two's complement wrap: "$FFFFFFFF" is -1 and "-$1" is -1.
    value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

int lineinput::fill() {
    std::size_t got = 0;
    if (int err = source_->readsome(buffer_, got)) return err;
    pos_ = 0;
    end_ = got;
    if (got == 0) at_end_ = true;
    return 0;
}

int lineinput::next(int& byte) {
    for (;;) {
        if (at_end_) {
            byte = end_of_input;
            return 0;
        }
        if (pos_ == end_) {
            if (int err = fill()) return err;
            continue;
        }
        // Unsigned, so that bytes from 128 up do not turn negative and pass for blanks in
        // readnumber.
        byte = static_cast<unsigned char>(buffer_[pos_++]);
        // A line ends at its CR without waiting for another byte; the LF that may follow is
        // dropped here, even when it arrives in a later fill.
        if (skip_lf_) {
            skip_lf_ = false;
            if (byte == lf) continue;
        }
        if (byte == ctrl_z) {
            at_end_ = true;
            byte = end_of_input;
        }
        return 0;
    }
}

int lineinput::readline(string255& line) {
    line.clear();
    for (;;) {
        int c = 0;
        if (int err = next(c)) return err;
        // A last line without a line end is returned as it stands, and input already at its end
        // gives an empty line, not an error.
        if (c == end_of_input || c == lf) return 0;
        if (c == cr) {
            skip_lf_ = true;
            return 0;
        }
        line.push_back(static_cast<char>(c));  // characters past 255 are dropped
    }
}

int lineinput::discardline() {
    string255 rest;
    return readline(rest);
}

int lineinput::readnumber(std::int32_t& value) {
    int c = 0;
    // Line ends count as blanks here, so empty lines before the number are passed over.
    do {
        if (int err = next(c)) return err;
    } while (c != end_of_input && c <= ' ');

    if (c == end_of_input) {
        value = 0;
        return 0;
    }

    shortstring<max_number_text> text;
    while (c != end_of_input && c > ' ' && text.size() < max_number_text) {
        text.push_back(static_cast<char>(c));
        // Stops before reading on, so c is still a stored character and the rest of the line is
        // discarded below.
        if (text.size() == max_number_text) break;
        if (int err = next(c)) return err;
    }

    // The character that ended the number may itself have ended the line.
    bool line_ended = c == end_of_input || c == lf || c == cr;
    if (c == cr) skip_lf_ = true;
    // For "12 abc" the text is "12", c is the blank, and "abc" goes with the line.
    if (!line_ended) {
        if (int err = discardline()) return err;
    }

    if (!parsenumber(text.view(), value)) return invalid_number;
    return 0;
}

}  // namespace vorn
