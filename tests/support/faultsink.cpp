#include "support/faultsink.h"

#include <algorithm>
#include <system_error>

namespace vorntest {

vorn::ioresult faultsink::writeall(std::string_view bytes) {
    const bool armed = mode_ == repeat::persistent || failures_ == 0;
    if (!armed || bytes.size() <= left_) {
        if (armed) left_ -= bytes.size();
        return target_->writeall(bytes);
    }
    // Pass on what fits before the failure, as a disk that fills up part way does.
    const vorn::ioresult passed = target_->writeall(bytes.substr(0, left_));
    left_ -= std::min(left_, passed.count);
    if (passed.error) return passed;
    ++failures_;
    return {passed.count, {error_, std::generic_category()}};
}

}  // namespace vorntest
