/*
 * Decides how a failure ends the run and words it for the screen. throwioerror turns a failed
 * operation into an exception that runmainblock catches: an interruption, a reader that has gone,
 * or a runtimeerror holding the number from runerrorcode. The stop paths then hand that number and
 * its location to runerrormessage, which puts the line together in a fixed array.
 */
#include "runtime/runerror.h"

#include <algorithm>
#include <array>

#include "base/decimal.h"
#include "base/spanwriter.h"
#include "platform/interruption.h"
#include "platform/oserrors.h"
#include "runtime/memoryreserve.h"

namespace vorn {

namespace {

class runerrors final : public wordedcategory {
public:
    const char* name() const noexcept override { return "vorn-run"; }
    std::string_view words(int value) const noexcept override {
        switch (static_cast<runerrc>(value)) {
            case runerrc::same_as_userfile: return "is the user file itself";
            case runerrc::not_a_number: return "not a number";
        }
        return "unknown error";
    }
};

}  // namespace

const wordedcategory& runcategory() {
    static const runerrors category;
    return category;
}

void throwinterruption() {
    const interruption taken = pendinginterruption();
    // Comes before the throw: on Windows it clears the break flag, so the stop's own writes do not
    // find the same break still pending.
    beginstop(taken);
    if (taken == interruption::endrequest) throw endrequest{};
    throw breakrequest{};
}

void throwioerror(std::error_code error, ioop op, codelocation where, std::string_view file) {
    // An interruption and a reader that has gone are sorted out first, as neither is reported as a
    // run-time error.
    if (isinterrupted(error)) throwinterruption();
    if (classify(error).failure == osfailure::reader_gone) throw readergone{};
    if (classify(error).failure == osfailure::no_memory) releasememoryreserve();  // for the stop
    throw runtimeerror{runerrorcode(error, op), where, error, file};
}

runerrortext runerrormessage(int code, codelocation where) {
    // "Runtime error NNN at SSSS:OOOO.": the number in decimal of at least three digits, the
    // location in four upper-case hex digits each.
    std::array<char, runerrortext::capacity> text;
    spanwriter out(text);
    // Widened before the sign is turned, since the lowest int has no positive counterpart in int.
    const decimal digits(code < 0 ? -static_cast<std::int64_t>(code) : std::int64_t{code});
    const std::string_view number = digits;
    const auto hex4 = [](std::uint16_t value) {
        constexpr char hex[] = "0123456789ABCDEF";
        return std::array<char, 4>{hex[value >> 12], hex[(value >> 8) & 15], hex[(value >> 4) & 15], hex[value & 15]};
    };
    const std::array<char, 4> segment = hex4(where.segment), offset = hex4(where.offset);
    // Zeros fill the number to three digits after any sign: 5 gives "005", 12 gives "012", 106
    // stays as it is and -5 gives "-005".
    mustfit(out.put("Runtime error ") && (code >= 0 || out.put('-')) &&
            out.put(std::string_view("00").substr(0, number.size() < 3 ? 3 - number.size() : 0)) && out.put(number) &&
            out.put(" at ") && out.put(std::string_view(segment.data(), 4)) && out.put(':') &&
            out.put(std::string_view(offset.data(), 4)) && out.put(".\r\n"));
    return runerrortext(out.written());
}

}  // namespace vorn
