// A number written in decimal: no blanks, no leading zeros, "-" before a negative value.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace vorn {

class decimal {
public:
    explicit decimal(std::int64_t value) {
        end_ = std::to_chars(digits_, digits_ + sizeof digits_, value).ptr;
    }
    operator std::string_view() const {  // NOLINT: used where text is expected
        return {digits_, static_cast<std::size_t>(end_ - digits_)};
    }

private:
    char digits_[24];
    char* end_;
};

}  // namespace vorn
