// A whole USER.BBS of any bytes, scanned by dravik and pellom with any key, all in memory: the
// first input byte is the typed key, the rest is the file. Checks: both end normally; the
// number of users scanned is exactly the number of complete records (at most 65,536); USER.CSV
// is the header and one well-formed 38-column line per reported user; the console names each
// exported user in order; pellom's console is dravik's, character for character.
#include <cstdint>
#include <string>

#include "dravik/csvline.h"
#include "fuzz/fuzzcheck.h"
#include "support/csvread.h"
#include "support/memstreams.h"
#include "support/programs.h"

namespace {

// Complete records of a file, worked out from the format alone: the stride is byte 161 of the
// file (0 meaning 9 blocks), and a record is complete when min(20 x stride, 240) bytes of it
// are there.
std::uint32_t completerecords(const std::string& file) {
    if (file.size() < 162) return 0;
    const std::uint64_t stride = file[161] ? static_cast<unsigned char>(file[161]) : 9;
    const std::uint64_t length = 20 * stride;
    const std::uint64_t needed = length < 240 ? length : 240;
    if (file.size() < needed) return 0;
    const std::uint64_t records = (file.size() - needed) / length + 1;
    return static_cast<std::uint32_t>(records < 65536 ? records : 65536);
}

std::string run(char key, const std::string& file, bool exporting, std::string* csv) {
    vorntest::meminputfiles userfiles;
    userfiles.put("USER.BBS", file);
    const vorntest::userfilesfrom guard(userfiles);
    vorntest::memsource keyboard(std::string(1, key) + "\n");
    vorntest::memsink screen;
    vorntest::memoutputfiles exports;
    const int code = vorntest::runinprocess(exporting ? vorntest::dravik : vorntest::pellom, keyboard, screen, exports);
    FUZZ_CHECK(code == 0);
    FUZZ_CHECK(userfiles.opens == userfiles.closes);
    if (csv) *csv = exports.contents("USER.CSV");
    return screen.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char key = static_cast<char>(data[0]);
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string csv;
    const std::string console = run(key, file, true, &csv);

    const auto records = vorntest::readcsv(csv);
    FUZZ_CHECK(records && !records->empty());
    for (const auto& record : *records) FUZZ_CHECK(record.size() == vorn::csvcolumns);
    FUZZ_CHECK((*records)[0][0] == "NAME" && (*records)[0][37] == "COMPRESS");

    const bool selected = (key >= '0' && key <= '8') || (key >= 'A' && key <= 'X');
    std::string expected = "List what key? \r\n";
    expected += selected ? std::string("Reporting Users with Key ") + key : std::string("Reporting All Users");
    expected += "\r\n\r\n";
    for (std::size_t i = 1; i < records->size(); ++i) {
        const vorntest::csvrecord& user = (*records)[i];
        FUZZ_CHECK(user[0].size() <= 36 && user[1].size() <= 36 && user[2].size() <= 21 && user[3].size() <= 15);
        FUZZ_CHECK(user[30].size() == 32 && user[35].size() <= 10 && user[36].size() <= 10);
        if (selected) FUZZ_CHECK(user[30].find(key) != std::string::npos);
        expected += "          Name: " + user[0] + "\r\n";
    }
    const std::uint32_t scanned = completerecords(file);
    const std::size_t reported = records->size() - 1;
    FUZZ_CHECK(reported <= scanned);
    if (!selected) FUZZ_CHECK(reported == scanned);
    expected +=
        "\r\n" + std::to_string(scanned) + " users scanned, \r\n" + std::to_string(reported) + " users reported, \r\n";
    FUZZ_CHECK(console == expected);

    FUZZ_CHECK(run(key, file, false, nullptr) == console);
    return 0;
}
