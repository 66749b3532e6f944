/*
 * Turns raw chunks from the source into lines and number words. Both readers draw single bytes
 * from next(), which refills the buffer when it runs dry. The end of input and a pending LF after
 * CR are remembered between calls, so one reader can carry on where the other stopped.
 */
#include "io/lineinput.h"

namespace vorn {

namespace {

constexpr unsigned char ctrl_z = 26;
constexpr unsigned char cr = '\r';
constexpr unsigned char lf = '\n';
constexpr unsigned char blank = ' ';

}  // namespace

std::error_code lineinput::fill() {
    const ioresult result = source_->readsome(buffer_);
    // On an error pos_ still equals end_, so a later call asks the source again.
    if (result.error) return result.error;
    pos_ = 0;
    end_ = result.count;
    if (result.count == 0) at_end_ = true;
    return {};
}

std::error_code lineinput::next(std::optional<unsigned char>& byte) {
    for (;;) {
        if (at_end_) {
            byte.reset();
            return {};
        }
        if (pos_ == end_) {
            if (std::error_code error = fill()) return error;
            continue;
        }
        const auto c = static_cast<unsigned char>(buffer_[pos_++]);
        if (skip_lf_) {
            // Cleared whatever the byte is, so only an LF directly after the CR is swallowed.
            skip_lf_ = false;
            if (c == lf) continue;
        }
        if (c == ctrl_z) {
            at_end_ = true;
            continue;
        }
        byte = c;
        return {};
    }
}

std::error_code lineinput::readline(string255& line) {
    line.clear();
    for (;;) {
        std::optional<unsigned char> c;
        if (std::error_code error = next(c)) return error;
        if (!c || *c == lf) return {};
        if (*c == cr) {
            skip_lf_ = true;
            return {};
        }
        line.push_back(static_cast<char>(*c));  // characters past 255 are dropped
    }
}

std::error_code lineinput::discardline() {
    string255 rest;
    return readline(rest);
}

std::error_code lineinput::readnumberword(numberword& word) {
    word.clear();
    std::optional<unsigned char> c;
    do {
        if (std::error_code error = next(c)) return error;
    } while (c && *c <= blank);

    while (c && *c > blank) {
        word.push_back(static_cast<char>(*c));
        // A full word stops before another byte is fetched; discardline() then drops the rest.
        if (word.size() == numberword::capacity) break;
        if (std::error_code error = next(c)) return error;
    }

    // The character that ended the word may itself have ended the line.
    if (!c) return {};
    // Discarding after a line end would eat the next line: "42 x" needs it, "42" and LF does not.
    if (*c == lf) return {};
    if (*c == cr) {
        skip_lf_ = true;
        return {};
    }
    return discardline();
}

}  // namespace vorn
