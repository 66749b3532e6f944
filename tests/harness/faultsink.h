// A sink that passes bytes on to another sink until a set number of bytes has gone through,
// then fails with a chosen errno: once (later writes succeed again) or for good. It stands in
// for a full disk or a failing device in tests of the programs' error stops.
#pragma once

#include <cstddef>

#include "platform/stream.h"

namespace vorntest {

class faultsink : public vorn::outsink {
public:
    enum class repeat { once, persistent };

    faultsink(vorn::outsink& target, std::size_t fail_after, int error, repeat mode)
        : target_(&target), left_(fail_after), error_(error), mode_(mode) {}

    vorn::ioresult writeall(std::string_view bytes) override;

    bool failed() const { return failures_ > 0; }

private:
    vorn::outsink* target_;
    std::size_t left_;
    int error_;
    repeat mode_;
    int failures_ = 0;
};

}  // namespace vorntest
