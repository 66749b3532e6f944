// A number written in decimal: no blanks, no leading zeros, "-" before a negative value.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace vorn {

class decimal {
public:
    explicit decimal(std::int64_t value)
        : length_(static_cast<std::size_t>(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_)) {}
    operator std::string_view() const {  // NOLINT(google-explicit-constructor): used where text is expected
        return {digits_, length_};
    }

private:
    char digits_[24];
    std::size_t length_;
};

}  // namespace vorn
