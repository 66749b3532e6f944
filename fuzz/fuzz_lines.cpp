// The line input on any input, delivered in chunks of any size, against a reference split:
// lines end at LF, CR or CR LF, Ctrl-Z ends the input, a line keeps at most 255 characters.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzzcheck.h"
#include "io/lineinput.h"
#include "support/memstreams.h"

namespace {

std::vector<std::string> reference(const std::string& input) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // characters since the last line end
    for (std::size_t i = 0; i < input.size() && input[i] != 26; ++i) {
        const char c = input[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n') ++i;
        } else {
            if (line.size() < 255) line += c;
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 16;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    vorntest::memsource source(input, chunk);
    vorn::lineinput in(source);
    const std::vector<std::string> expected = reference(input);
    for (std::size_t n = 0; n < expected.size() + 2; ++n) {
        vorn::string255 line;
        FUZZ_CHECK(!in.readline(line));
        FUZZ_CHECK(line.view() == (n < expected.size() ? expected[n] : std::string()));
    }
    return 0;
}
