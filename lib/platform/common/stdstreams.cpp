// The standard streams, as both systems choose them: the open handle's stream, or one that
// fails as not open when the handle was closed (or missing) at start.
#include "platform/stdstreams.h"

#include "platform/common/native.h"

namespace vorn {

namespace {

class closedstream final : public insource, public outsink {
public:
    ioresult readsome(std::span<char>) override { return {0, native::notopen()}; }
    ioresult writeall(std::string_view) override { return {0, native::notopen()}; }
};

// One for the process: it holds nothing, and serves every standard stream closed at start.
closedstream closed;

}  // namespace

namespace native {

std::error_code takeback(file f, std::uint64_t count) {
    const std::optional<std::uint64_t> size = cuttable(f) ? filesize(f) : std::nullopt;
    if (!size || *size < count) return std::make_error_code(std::errc::not_supported);
    return cut(f, *size - count);
}

}  // namespace native

insource& standardinput() { return native::closedatstart(standardstream::input) ? closed : native::openinput(); }

outsink& standardoutput() {
    return native::closedatstart(standardstream::output) ? closed : native::openoutput(standardstream::output);
}

outsink& standarderror() {
    return native::closedatstart(standardstream::error) ? closed : native::openoutput(standardstream::error);
}

}  // namespace vorn
