// Appends bytes into a fixed span and refuses to pass its end: an append that does not fit
// writes nothing and says so. Callers size the span at compile time from what they can append
// and pass each result to mustfit, so the refusal never happens; it is the bound, not a comment.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string_view>

#include "base/decimal.h"

namespace vorn {

class spanwriter {
public:
    explicit spanwriter(std::span<char> room) : room_(room) {}

    [[nodiscard]] bool put(char c) {
        if (used_ == room_.size()) return refuse();
        room_[used_++] = c;
        return true;
    }

    [[nodiscard]] bool put(std::string_view bytes) {
        if (bytes.size() == 1) return put(bytes.front());  // a letter goes quicker alone
        if (bytes.size() > room_.size() - used_) return refuse();
        std::copy(bytes.begin(), bytes.end(), room_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += bytes.size();
        return true;
    }

    std::size_t size() const { return used_; }
    std::string_view written() const { return {room_.data(), used_}; }

    // Drops what was appended after the first size bytes, so that a text that did not fit
    // leaves no part of itself behind.
    void cutback(std::size_t size) { used_ = std::min(used_, size); }

private:
    static bool refuse() { return false; }

    std::span<char> room_;
    std::size_t used_ = 0;
};

// For appends whose room is proved at compile time: a refusal would mean the proof is wrong,
// and the program stops at once, in every build, rather than write a line cut short.
inline void mustfit(bool fitted) {
    if (!fitted) std::abort();
}

}  // namespace vorn
