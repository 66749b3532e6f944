/*
 * Builds one line, program name, what and an optional reason parted by colons, in a fixed local
 * array and hands it to the sink in a single write whose result is dropped.
 */
#include "platform/diagnostics.h"

#include <algorithm>
#include <array>

#include "base/spanwriter.h"
#include "base/textform.h"
#include "platform/os.h"

namespace vorn {

void diagnostics::say(std::string_view what, std::string_view reason) const noexcept {
    std::array<char, 1024> line;
    const std::string_view newline = systemnewline();
    // The writer gets the array less the newline's length, so the line end fits however long the
    // text is.
    spanwriter out{std::span<char>(line).first(line.size() - newline.size())};
    putcontrolsshown(out, program_);
    out.put(": ");
    putcontrolsshown(out, what);
    if (!reason.empty()) {
        out.put(": ");
        putcontrolsshown(out, reason);
    }
    const std::size_t length = out.size();
    std::copy(newline.begin(), newline.end(), line.begin() + static_cast<std::ptrdiff_t>(length));
    (void)sink_->writeall({line.data(), length + newline.size()});
}

void diagnostics::say(std::string_view what, std::error_code error) const noexcept {
    std::array<char, 256> words;
    say(what, describe(error, words));
}

}  // namespace vorn
