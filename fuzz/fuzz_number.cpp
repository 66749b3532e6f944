// The numeric input on any input, delivered in chunks of any size, against a reference reading
// of the same rules written apart from the program's: skip characters up to code 32 (Ctrl-Z
// ends the input), take at most 32 characters above code 32, then an optional sign and decimal
// digits in the signed 32-bit range, or "$" and hexadecimal digits of at most 32 bits.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzzcheck.h"
#include "runtime/console.h"
#include "support/memstreams.h"

namespace {

std::optional<std::int32_t> reference(const std::string& input) {
    std::size_t i = 0;
    while (i < input.size() && static_cast<unsigned char>(input[i]) <= 32 && input[i] != 26) ++i;
    if (i == input.size() || input[i] == 26) return 0;
    std::string token;
    while (i < input.size() && static_cast<unsigned char>(input[i]) > 32 && token.size() < 32) token += input[i++];

    std::size_t p = 0;
    bool negative = false;
    if (token[p] == '+' || token[p] == '-') negative = token[p++] == '-';
    const bool hex = p < token.size() && token[p] == '$';
    if (hex) ++p;
    if (p == token.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; p < token.size(); ++p) {
        const char c = token[p];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    if (negative ? magnitude > 2147483648LL : magnitude > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 16;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    vorntest::memsource source(input, chunk);
    vorntest::memsink screen;
    vorntest::testconsole t(source, screen);
    std::optional<std::int32_t> value;
    try {
        value = t.con.readnumber();
    } catch (const vorn::runtimeerror& error) {
        FUZZ_CHECK(error.code == vorn::rt_invalid_numeric);
    }
    FUZZ_CHECK(value == reference(input));
    return 0;
}
