// Lines on standard error that say in words what went wrong: "PROG: FILE: REASON". They come
// beside the run-time error message on the console, never in its place.
#pragma once

#include <string_view>
#include <system_error>

#include "io/stream.h"

namespace vorn {

class diagnostics {
public:
    diagnostics(std::string_view program, outsink& sink) : program_(program), sink_(&sink) {}

    std::string_view program() const { return program_; }

    // Writes "PROG: what" or "PROG: what: reason". Control characters in them are shown as
    // "?", so a file name cannot drive a terminal. A failed write is ignored.
    void say(std::string_view what, std::string_view reason = {}) const noexcept;
    // The same with the words for error.
    void say(std::string_view what, std::error_code error) const noexcept;

private:
    std::string_view program_;
    outsink* sink_;
};

}  // namespace vorn
