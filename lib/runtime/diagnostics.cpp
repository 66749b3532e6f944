#include "runtime/diagnostics.h"

#include <algorithm>
#include <array>

#include "base/spanwriter.h"
#include "base/textform.h"
#include "io/bufwriter.h"
#include "platform/oserrors.h"
#include "platform/stdstreams.h"

namespace vorn {

namespace {

// Writes text with its control characters shown as "?", a piece at a time, so that a text of
// any length is shown whole.
std::error_code show(bufwriter& out, std::string_view text) {
    constexpr std::size_t piece = 256;
    while (!text.empty()) {
        const std::string_view next = text.substr(0, piece);
        std::array<char, piece> shown;  // a byte is shown as at most one byte
        spanwriter into(shown);
        mustfit(putcontrolsshown(into, next));
        if (std::error_code error = out.write(into.written())) return error;
        text.remove_prefix(next.size());
    }
    return {};
}

}  // namespace

void diagnostics::say(std::string_view what, std::string_view reason) const noexcept {
    // Room for a line of the usual length, so that it goes out in one write; a longer one goes
    // out in several.
    std::array<char, 1024> storage;
    bufwriter out(*sink_, storage);
    (void)show(out, program_);
    (void)out.write(": ");
    (void)show(out, what);
    if (!reason.empty()) {
        (void)out.write(": ");
        (void)show(out, reason);
    }
    (void)out.write(systemnewline());
    (void)out.flush();
}

void diagnostics::say(std::string_view what, std::error_code error) const noexcept {
    std::array<char, 256> words;
    say(what, describe(error, words));
}

}  // namespace vorn
