// The standard handles on Windows.
#include <windows.h>

#include "platform/common/native.h"
#include "platform/win32/handles.h"

namespace vorn {

namespace {

DWORD stdhandleid(standardstream stream) {
    switch (stream) {
        case standardstream::input: return STD_INPUT_HANDLE;
        case standardstream::output: return STD_OUTPUT_HANDLE;
        default: return STD_ERROR_HANDLE;
    }
}

class handlesink final : public outsink {
public:
    // The handle is asked once, here, whether it is a console; writeall then picks its path by the
    // stored answer.
    explicit handlesink(HANDLE handle) : handle_(handle), console_(win32::isconsole(handle)) {}
    ioresult writeall(std::string_view bytes) override {
        return console_ ? win32::writeconsole(handle_, bytes) : win32::writehandle(handle_, bytes);
    }
    std::error_code takeback(std::uint64_t count) override {
        return native::takeback({reinterpret_cast<native::handle>(handle_), false}, count);
    }

private:
    HANDLE handle_;
    bool console_;
};

class handlesource final : public insource {
public:
    explicit handlesource(HANDLE handle) : handle_(handle) {}
    ioresult readsome(std::span<char> buffer) override { return win32::readhandle(handle_, buffer); }

private:
    HANDLE handle_;
};

}  // namespace

namespace native {

handle standardhandle(standardstream stream) { return reinterpret_cast<handle>(::GetStdHandle(stdhandleid(stream))); }

// GetStdHandle gives null where the process has no such handle and INVALID_HANDLE_VALUE where the
// call fails; both count as closed.
bool closedatstart(standardstream stream) {
    const HANDLE h = ::GetStdHandle(stdhandleid(stream));
    return h == nullptr || h == INVALID_HANDLE_VALUE;
}

// The code that classify turns into osfailure::not_open, so a read is reported as 104 and any
// other operation as 105.
std::error_code notopen() { return win32::oserror(ERROR_INVALID_HANDLE); }

// The streams of the standard handles, one each for the process, as the handles are.
insource& openinput() {
    // Made at the first call, with the handle the process has at that moment; a later change of
    // the standard handle is not seen.
    static handlesource input(::GetStdHandle(STD_INPUT_HANDLE));
    return input;
}

// Asking for anything but output gives the error stream, and each sink is built only when its
// branch first runs.
outsink& openoutput(standardstream stream) {
    if (stream == standardstream::output) {
        static handlesink output(::GetStdHandle(STD_OUTPUT_HANDLE));
        return output;
    }
    static handlesink error(::GetStdHandle(STD_ERROR_HANDLE));
    return error;
}

}  // namespace native

std::string_view systemnewline() { return "\r\n"; }

}  // namespace vorn
