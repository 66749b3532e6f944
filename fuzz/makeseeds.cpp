// Writes the checked-in seed corpus of the fuzz targets: makeseeds <corpus directory>.
// Seeds are small invented files and lines that reach the main paths of each target.
#include <filesystem>
#include <string>

#include "invent/invent.h"

namespace {

namespace fs = std::filesystem;

void seed(const fs::path& dir, const std::string& name, const std::string& bytes) {
    fs::create_directories(dir);
    invent::writebytes((dir / name).string(), bytes);
}

std::string bytesof(const invent::storedbytes& record) { return std::string(record.begin(), record.end()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path corpus = argv[1];
    const auto sample = invent::sampleusers();

    for (std::size_t i = 0; i < 4; ++i)
        seed(corpus / "unpack", "sample" + std::to_string(i), bytesof(invent::packstored(sample[i])));
    seed(corpus / "unpack", "ones", std::string(240, '\xFF'));
    seed(corpus / "unpack", "quotes", std::string(240, '"'));

    std::vector<invent::storeduser> old = {sample[0], sample[1], sample[2]};
    old[0].struct_len = 0;
    std::vector<invent::storeduser> wide = {sample[3], sample[4]};
    wide[0].struct_len = 20;
    // The first byte of an export seed is the key, the second picks the format: 0 CSV, 1 JSON
    // Lines, 2 SQL, 3 the sheet, 4 the page, 5 the bulletin, in the order of dravik's table.
    const std::string formats[] = {"csv", "jsonl", "sql", "xlsx", "html", "bulletin"};
    for (std::size_t f = 0; f < std::size(formats); ++f) {
        const std::string picked(1, static_cast<char>(f));
        seed(corpus / "export", formats[f] + "-sample", "\n" + picked + invent::buildfile(sample, 12));
        seed(corpus / "export", formats[f] + "-key-a",
             "A" + picked + invent::buildfile({sample.begin(), sample.begin() + 6}, 12));
    }
    seed(corpus / "export", "old-records", std::string("X\0", 2) + invent::buildfile(old, 9));
    seed(corpus / "export", "wide-records", std::string("0\x01") + invent::buildfile(wide, 20));
    seed(corpus / "export", "partial", "B\x02" + invent::buildfile({sample[5], sample[6]}, 12).substr(0, 400));
    seed(corpus / "export", "short", "\n\x03" + std::string(100, 'x'));

    const char* numbers[] = {"12\n",        "-1\r\n",       "$FFFFFFFF\n",
                             "-$10 rest\n", "2147483648\n", " \t\n 7 more\n",
                             "12abc\n",     "+\n",          "000000000000000000000000000000000042\n",
                             "\x1A",        "65536"};
    // The first byte of a number or lines seed sets how many bytes each read delivers.
    for (int n = 0; n < static_cast<int>(std::size(numbers)); ++n)
        seed(corpus / "number", "n" + std::to_string(n), std::string(1, static_cast<char>(n)) + numbers[n]);

    seed(corpus / "lines", "endings", std::string("\x03") + "A\r\nB\rC\nD\n\r\nE");
    seed(corpus / "lines", "long", std::string("\x00", 1) + std::string(300, 'L') + "\nshort\n");
    seed(corpus / "lines", "ctrlz", std::string("\x07") + "first\x1Alost\n");
    return 0;
}
