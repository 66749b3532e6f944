// A whole USER.BBS of any bytes, exported by dravik with any key in any format, all in memory:
// the first input byte is the key, the second picks the format, the rest is the file. Each
// input runs the one format it picks, so that every format is checked without the others' runs.
// The CSV: the dialogue and pellom's beside it end normally; the number of users scanned is
// exactly the number of complete records (at most 65,536); USER.CSV is the header and one
// well-formed 38-column line per reported user; the console names each exported user in order;
// pellom's console is dravik's, character for character. The other formats, exported by a run
// that asks nothing: JSON Lines an object of every column a selected user, SQL its statements
// around an INSERT of every column a selected user, the sheet a zip whose directory and local
// headers agree, the page one whole page with a row of data a selected user, the bulletin CR LF
// lines of 80 columns at most with no control byte of a caller, the list the second byte picks
// in as many lines as it picks, holding the figures of the users a board shows, highest first.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "dravik/dravik.h"
#include "dravik/formats/bulletin.h"
#include "dravik/formats/columns.h"
#include "dravik/formats/csv.h"
#include "dravik/formats/sql.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/jsonread.h"
#include "fuzz/sqlread.h"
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

// Whether the key names a key (a digit 0-8 or a letter A-X); else all users are reported.
bool keyselects(char key) { return (key >= '0' && key <= '8') || (key >= 'A' && key <= 'X'); }

// The complete records of the file that hold the key, worked out from the format alone.
std::uint32_t holding(char key, const std::string& file) {
    const std::uint32_t records = completerecords(file);
    if (!keyselects(key) || records == 0) return records;
    if (key == '0') return 0;
    const std::string letters = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";
    const std::size_t bit = letters.find(key);
    const std::uint64_t length = std::uint64_t{20} * (file[161] ? static_cast<unsigned char>(file[161]) : 9);
    std::uint32_t count = 0;
    for (std::uint32_t n = 0; n < records; ++n) {
        const std::uint64_t at = n * length + 196 + bit / 8;
        if (196 + bit / 8 < length && at < file.size() &&
            (static_cast<unsigned char>(file[static_cast<std::size_t>(at)]) >> (bit % 8)) & 1)
            ++count;
    }
    return count;
}

// A little-endian number of the zip's records.
std::uint32_t le(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The zip's end record, its directory's entries, and each entry's local header and data
// descriptor where the entry says.
void checkzip(const std::string& zip) {
    FUZZ_CHECK(zip.size() >= 22 && le(zip, zip.size() - 22, 4) == 0x06054b50);
    const std::uint32_t entries = le(zip, zip.size() - 12, 2), directory = le(zip, zip.size() - 6, 4);
    FUZZ_CHECK(entries == 9 && directory + le(zip, zip.size() - 10, 4) == zip.size() - 22);
    std::size_t at = directory;
    for (std::uint32_t i = 0; i < entries; ++i) {
        FUZZ_CHECK(le(zip, at, 4) == 0x02014b50);
        const std::uint32_t crc = le(zip, at + 16, 4), compressed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const std::uint32_t name = le(zip, at + 28, 2), local = le(zip, at + 42, 4);
        FUZZ_CHECK(le(zip, local, 4) == 0x04034b50 && zip.compare(local + 30, name, zip, at + 46, name) == 0);
        const std::size_t descriptor = local + 30 + name + compressed;
        FUZZ_CHECK(le(zip, descriptor, 4) == 0x08074b50 && le(zip, descriptor + 4, 4) == crc &&
                   le(zip, descriptor + 8, 4) == compressed && le(zip, descriptor + 12, 4) == size);
        at += 46 + name;
    }
}

// The lines of text, each without its line end.
std::vector<std::string> linesof(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        FUZZ_CHECK(end != std::string::npos);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The SQL file's statements, each ending with its ";", parted where a line ends after a ";"
// outside a string literal (a user's text may hold both).
std::vector<std::string> statementsof(const std::string& text) {
    std::vector<std::string> statements;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\'') quoted = !quoted;
        if (!quoted && text[at] == '\n' && at > 0 && text[at - 1] == ';') {
            statements.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    FUZZ_CHECK(!quoted && start == text.size());
    return statements;
}

// A number of record n of the file, little-endian, as the reader gives it: 0 past the bytes the
// record holds (the stride, at most 240).
std::uint32_t recordnumber(const std::string& file, std::uint32_t n, std::size_t offset, std::size_t size) {
    const std::uint64_t length = std::uint64_t{20} * (file[161] ? static_cast<unsigned char>(file[161]) : 9);
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        const std::uint64_t at = n * length + offset + i;
        const bool held = offset + i < length && offset + i < 240 && at < file.size();
        value = value << 8 | (held ? static_cast<unsigned char>(file[static_cast<std::size_t>(at)]) : 0u);
    }
    return value;
}

// The figures a board shows its callers in the list, highest first: of the complete records that
// hold the key, not deleted (the word at 164), not TWIT or HIDDEN (the level at 140), with a name
// (the text at 0) of more than blanks; and in undeleted, the users who hold the key and are not
// deleted.
std::vector<std::int64_t> listfigures(char key, const std::string& file, vorn::bulletinlist list,
                                      std::uint32_t& undeleted) {
    undeleted = 0;
    const std::string letters = "12345678ABCDEFGHIJKLMNOPQRSTUVWX";
    std::vector<std::int64_t> figures;
    for (std::uint32_t n = 0; n < completerecords(file); ++n) {
        if (keyselects(key)) {
            if (key == '0') break;
            const std::size_t bit = letters.find(key);
            if (!((recordnumber(file, n, 196 + bit / 8, 1) >> (bit % 8)) & 1)) continue;
        }
        if (recordnumber(file, n, 164, 2) != 0) continue;
        ++undeleted;
        const std::uint32_t level = recordnumber(file, n, 140, 2);
        if (level == 65534 || level == 11) continue;
        bool named = false;
        for (std::size_t i = 0; i < 36; ++i) {
            const std::uint32_t c = recordnumber(file, n, i, 1);
            if (c == 0) break;
            named = named || c != ' ';
        }
        if (!named) continue;
        switch (list) {
            case vorn::bulletinlist::callers: figures.push_back(recordnumber(file, n, 128, 2)); break;
            case vorn::bulletinlist::uploaders:
                figures.push_back(static_cast<std::int32_t>(recordnumber(file, n, 202, 4)));
                break;
            case vorn::bulletinlist::downloaders:
                figures.push_back(static_cast<std::int32_t>(recordnumber(file, n, 206, 4)));
                break;
            case vorn::bulletinlist::newest: figures.push_back(n); break;
        }
    }
    std::sort(figures.begin(), figures.end(), std::greater<>());
    return figures;
}

// The figures of the bulletin's list, in its order: on each row after the column titles, the
// last word before the city's 20 columns and the logon's day (10 columns, or "-"), each after two
// blanks.
std::vector<std::int64_t> bulletinfigures(const std::string& bulletin) {
    std::vector<std::int64_t> figures;
    bool inlist = false;
    for (std::size_t at = 0; at < bulletin.size();) {
        const std::size_t end = bulletin.find("\r\n", at);
        const std::string line = bulletin.substr(at, end - at);
        at = end + 2;
        if (!inlist) {
            inlist = line.find("## Name") != std::string::npos;
            continue;
        }
        if (line.empty() || line.ends_with(" none")) break;
        const std::size_t logon = line.ends_with("  -") ? 3 : 12;
        FUZZ_CHECK(line.size() > logon + 22);
        const std::string before = line.substr(0, line.size() - logon - 22);
        const std::string figure = before.substr(before.find_last_of(' ') + 1);
        FUZZ_CHECK(!figure.empty() && figure.find_first_not_of("-0123456789") == std::string::npos);
        figures.push_back(std::stoll(figure));
    }
    return figures;
}

// Exports the file in the format, by a run that asks nothing, and checks what it wrote.
void checkformat(char key, const std::string& file, const vorn::exportformat& format, std::uint8_t picks) {
    vorntest::meminputfiles userfiles;
    userfiles.put("USER.BBS", file);
    const vorntest::userfilesfrom guard(userfiles);
    vorntest::memsource keyboard("");
    vorntest::memsink screen;
    vorntest::memoutputfiles exports;
    vorntest::testconsole t(keyboard, screen);
    vorn::dravikrun run;
    run.format = &format;
    run.operand = "given";
    run.key = keyselects(key) ? key : '\0';
    run.output = "OUT";
    run.wait = std::chrono::seconds(0);
    run.exports = &exports;
    run.list = vorn::bulletin::lists[picks % vorn::bulletin::lists.size()].list;
    run.lines = picks / vorn::bulletin::lists.size() % 3 == 0   ? 10
                : picks / vorn::bulletin::lists.size() % 3 == 1 ? 24
                                                                : 200;
    const int code = vorn::runmainblock(
        t.con, vorn::breakecho::caret, [&] { return vorn::dravik(t.con, run); }, nullptr);
    const std::uint32_t selected = holding(key, file);
    if (completerecords(file) == 0 && file.size() < 162) {
        FUZZ_CHECK(code == 100);  // too short to hold a user: an error for a run that asks nothing
        return;
    }
    FUZZ_CHECK(code == 0);
    const std::string written = exports.contents("OUT");
    if (format.name == "jsonl") {
        const std::vector<std::string> lines = linesof(written);
        FUZZ_CHECK(lines.size() == selected);
        for (const std::string& line : lines) {
            const auto object = vornfuzz::jsonreader(line).object();
            FUZZ_CHECK(object && object->size() == vorn::columncount);
        }
    } else if (format.name == "sql") {
        const std::vector<std::string> statements = statementsof(written);
        const std::size_t inserts = statements.size() - 4;  // BEGIN, DROP, CREATE; COMMIT
        FUZZ_CHECK(statements.size() >= 4 && inserts == selected);
        FUZZ_CHECK(statements.front() == "BEGIN;" && statements.back() == "COMMIT;");
        for (std::size_t i = 3; i < 3 + inserts; ++i) {
            const auto values = vornfuzz::readinsert(statements[i], vorn::defaulttable);
            FUZZ_CHECK(values && values->size() == vorn::columncount);
        }
    } else if (format.name == "xlsx") {
        checkzip(written);
    } else if (format.name == "bulletin") {
        // CR LF lines of at most 80 columns, no control byte of a caller, the users counted.
        std::size_t column = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const auto c = static_cast<unsigned char>(written[i]);
            if (c == '\r') {
                FUZZ_CHECK(i + 1 < written.size() && written[i + 1] == '\n' && column <= 80);
                column = 0;
                ++i;
                continue;
            }
            FUZZ_CHECK(c >= 0x20 && c != 0x7F);
            ++column;
        }
        std::uint32_t undeleted = 0;
        std::vector<std::int64_t> shown = listfigures(key, file, run.list, undeleted);
        shown.resize(std::min(shown.size(), run.lines - 9));
        FUZZ_CHECK(bulletinfigures(written) == shown);
        FUZZ_CHECK(written.find(": " + std::to_string(undeleted)) != std::string::npos);
    } else {
        FUZZ_CHECK(format.name == "html");
        FUZZ_CHECK(written.starts_with("<!DOCTYPE html>\n") && written.ends_with("</html>\n"));
        // The users' data: a line that names the columns, then a line a user of eleven values
        // between tabs, no < that could end the element and no control byte but the tabs.
        constexpr std::string_view start = "<script type=\"text/plain\" id=\"userdata\">";
        const std::size_t from = written.find(start), to = written.find("</script>", from);
        FUZZ_CHECK(from != std::string::npos && to != std::string::npos);
        const std::string_view data = std::string_view(written).substr(from + start.size(), to - from - start.size());
        FUZZ_CHECK(data.starts_with("{\"columns\":[") && data.ends_with("\n"));
        std::size_t rows = 0;
        for (std::size_t at = data.find('\n') + 1; at < data.size(); ++rows) {
            const std::size_t end = data.find('\n', at);
            const std::string_view line = data.substr(at, end - at);
            FUZZ_CHECK(std::count(line.begin(), line.end(), '\t') == 10);
            FUZZ_CHECK(std::none_of(line.begin(), line.end(), [](char c) {
                return c == '<' || (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F;
            }));
            at = end + 1;
        }
        FUZZ_CHECK(rows == selected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const char key = static_cast<char>(data[0]);
    const std::span<const vorn::exportformat> formats = vorn::exportformats();
    const vorn::exportformat& format = formats[data[1] % formats.size()];
    const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (format.name != "csv") {
        checkformat(key, file, format, static_cast<std::uint8_t>(data[1] / formats.size()));
        return 0;
    }

    std::string csv;
    const std::string console = run(key, file, true, &csv);

    const auto records = vorntest::readcsv(csv);
    FUZZ_CHECK(records && !records->empty());
    for (const auto& record : *records) FUZZ_CHECK(record.size() == vorn::csvcolumns);
    FUZZ_CHECK((*records)[0][0] == "NAME" && (*records)[0][37] == "COMPRESS");

    const bool selected = keyselects(key);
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
    FUZZ_CHECK(reported == holding(key, file));
    expected +=
        "\r\n" + std::to_string(scanned) + " users scanned, \r\n" + std::to_string(reported) + " users reported, \r\n";
    FUZZ_CHECK(console == expected);

    FUZZ_CHECK(run(key, file, false, nullptr) == console);
    return 0;
}
