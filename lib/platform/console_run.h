// The outer frame of a program's main block; included by console.h.
#pragma once

namespace vorn {

void stopforerror(console& con, const runtimeerror& error) noexcept;
void stopforbreak(console& con, breakecho echo) noexcept;

template <typename Body>
int runprogram(console& con, breakecho echo, Body&& body) noexcept {
    try {
        int code = body();
        con.flush();
        return code;
    } catch (const runtimeerror& error) {
        stopforerror(con, error);
        return error.code;
    } catch (const breakrequest&) {
        stopforbreak(con, echo);
        return break_exit_code;
    }
}

}  // namespace vorn
