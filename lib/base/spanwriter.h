// Appends bytes into a fixed span and refuses to pass its end: an append that does not fit
// writes nothing and marks the writer as overflowed. Callers size the span at compile time
// from what they can append, so the refusal never happens; it is the bound, not a comment.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace vorn {

class spanwriter {
public:
    explicit spanwriter(std::span<char> room) : room_(room) {}

    bool put(char c) {
        if (used_ == room_.size()) return refuse();
        room_[used_++] = c;
        return true;
    }

    bool put(std::string_view bytes) {
        if (bytes.size() > room_.size() - used_) return refuse();
        std::copy(bytes.begin(), bytes.end(), room_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += bytes.size();
        return true;
    }

    std::size_t size() const { return used_; }
    bool overflowed() const { return overflowed_; }
    std::string_view written() const { return {room_.data(), used_}; }

private:
    bool refuse() {
        overflowed_ = true;
        return false;
    }

    std::span<char> room_;
    std::size_t used_ = 0;
    bool overflowed_ = false;
};

}  // namespace vorn
