// A sink that passes bytes on to another sink until a set number of bytes has gone through,
// then fails with a chosen errno: once (later writes succeed again) or for good. It stands in
// for a full disk or a failing device in tests of the programs' error stops.
#pragma once

#include <cstddef>

#include "stream.h"

namespace vorn {

class faultsink : public outsink {
public:
    enum class repeat { once, persistent };

    faultsink(outsink& target, std::size_t fail_after, int error, repeat mode)
        : target_(&target), left_(fail_after), error_(error), mode_(mode) {}

    int writeall(std::string_view bytes, std::size_t& written) override;

    bool failed() const { return failures_ > 0; }

private:
    outsink* target_;
    std::size_t left_;
    int error_;
    repeat mode_;
    int failures_ = 0;
};

}  // namespace vorn
