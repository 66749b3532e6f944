#include "faultsink.h"

#include <algorithm>

namespace vorn {

int faultsink::writeall(std::string_view bytes, std::size_t& written) {
    const bool armed = mode_ == repeat::persistent || failures_ == 0;
    if (!armed || bytes.size() <= left_) {
        if (armed) left_ -= bytes.size();
        return target_->writeall(bytes, written);
    }
    // Pass on what fits before the failure, as a disk that fills up part way does.
    std::size_t passed = 0;
    int err = target_->writeall(bytes.substr(0, left_), passed);
    left_ -= std::min(left_, passed);
    written = passed;
    if (err) return err;
    ++failures_;
    return error_;
}

}  // namespace vorn
