// Export lines: the example user's known line, quoting, lines longer than 255 characters, the
// header.
#include <gtest/gtest.h>

#include "dravik/formats/csv.h"
#include "harness/fixtures.h"
#include "invent/invent.h"

namespace vorn {
namespace {

invent::storeduser sampleuser() { return vorntest::exampleuser(); }

using vorntest::packed;

std::string line(const invent::storeduser& stored, textform form = textform::stored, bool isodates = false) {
    std::array<char, csvlineroom> buffer;
    return std::string(buffer.data(), writecsvline(packed(stored), {form, isodates}, buffer));
}

// Splits a line by commas outside quotes and checks the quoting is balanced.
std::size_t columns(const std::string& text) {
    std::size_t count = 1;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) ++count;
    }
    EXPECT_FALSE(quoted) << text;
    return count;
}

TEST(CsvLine, ExampleUserGivesItsKnownLine) { EXPECT_EQ(line(sampleuser()), vorntest::exampleline); }

TEST(CsvLine, EveryColumnFromItsField) {
    invent::storeduser u;
    u.times = 65535;
    u.help = 32;
    u.video = 200;  // no name
    u.bits = 0x1F;
    u.bits2 = 0x0024;  // only bits that carry no flag
    u.priv = 65534;
    u.delflag = 65535;
    u.width = 255;
    u.len = 1;
    u.credit = 3;
    u.debit = 4;
    u.xp_priv = 9;  // no name
    u.xp_mins = -17;
    u.xp_flag = 200;
    u.lang = 7;
    u.def_proto = 8;
    u.up = -2147483647 - 1;
    u.down = -1;
    u.compress = 255;
    u.downtoday = 99;  // not exported
    u.nulls = 77;      // not exported
    EXPECT_EQ(line(u),
              "\"\",\"\",\"\",\"\",\"\",65535,HOTFLASH,,Y,Y,Y,Y,Y,N,N,N,N,N,N,TWIT,65535,255,1,3,4,,19800000,-17,"
              "200,19800000,\"" +
                  std::string(32, ' ') + "\",7,8,-2147483648,-1,\"\",\"\",255");
}

TEST(CsvLine, QuotesInsideTextsAreDoubled) {
    invent::storeduser u = sampleuser();
    u.name = "TOBIAS \"TOBY\" RENN";
    u.city = "\"";
    u.msg = "A,B";
    const std::string text = line(u);
    const std::string start = "\"TOBIAS \"\"TOBY\"\" RENN\",\"\"\"\",\"SAMPLER\",";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find(",\"A,B\","), std::string::npos);
    EXPECT_EQ(columns(text), csvcolumns);
}

TEST(CsvLine, LongLinesAreWrittenWhole) {
    invent::storeduser u = sampleuser();
    u.name = std::string(36, '"');  // every character doubled: 72 between the quotes
    u.city = std::string(36, 'C');
    u.alias = std::string(21, 'A');
    u.phone = std::string(15, 'P');
    u.msg = std::string(10, 'M');
    u.files = std::string(10, 'F');
    const std::string text = line(u);
    EXPECT_GT(text.size(), 255u);
    EXPECT_EQ(columns(text), csvcolumns);
    EXPECT_EQ(text.substr(text.size() - 28), ",\"MMMMMMMMMM\",\"FFFFFFFFFF\",0");

    // The example user with full texts: 268 characters.
    u = sampleuser();
    u.name = std::string(36, 'N');
    u.city = std::string(36, 'C');
    u.alias = std::string(21, 'A');
    u.phone = std::string(15, 'P');
    EXPECT_EQ(line(u).size(), 268u);
}

TEST(CsvLine, WidestUserFillsTheLineBufferExactly) {
    // Every number at its widest, and every text full of a character that takes three bytes in
    // UTF-8 (0xB0, a shade block): the widest line of all.
    invent::storeduser u;
    const auto texts = [&u](char c) {
        u.name = u.city = std::string(36, c);
        u.alias = std::string(21, c);
        u.phone = std::string(15, c);
        u.msg = u.files = std::string(10, c);
    };
    texts('\xB0');
    u.times = u.delflag = u.credit = u.debit = 65535;
    u.width = u.len = u.xp_flag = u.lang = u.def_proto = u.compress = 255;
    u.xp_mins = u.up = u.down = -2147483647 - 1;
    u.help = 32;                                           // HOTFLASH
    u.video = 2;                                           // AVATAR
    u.priv = u.xp_priv = 8;                                // ASSTSYSOP
    u.xp_date = u.ludate = invent::dosdate(2024, 12, 31);  // YYYY-MM-DD: two characters more
    std::string text = line(u, textform::utf8, true);
    EXPECT_EQ(text.size(), csvlinemax);
    EXPECT_EQ(columns(text), csvcolumns);
    EXPECT_EQ(line(u, textform::utf8).size(), csvlinemax - 4);  // YYYYMMDD

    // As stored, texts of nothing but double quotes are the widest: each written twice, one
    // byte less per character than the UTF-8 above.
    texts('"');
    text = line(u, textform::stored, true);
    EXPECT_EQ(text.size(), csvlinemax - (36 + 36 + 21 + 15 + 10 + 10));
    EXPECT_EQ(columns(text), csvcolumns);
}

TEST(CsvLine, TextsInEachForm) {
    invent::storeduser u = sampleuser();
    u.name = "J\x81RGEN \"\x01\x1B[2J";  // u-umlaut, a quote, a smiley's byte, an escape sequence
    const std::pair<textform, std::string> cases[] = {
        {textform::stored, "\"J\x81RGEN \"\"\x01\x1B[2J\""},
        {textform::utf8, "\"J\xC3\xBCRGEN \"\"\x01\x1B[2J\""},  // as iconv makes it: controls kept
        {textform::terminalutf8, "\"J\xC3\xBCRGEN \"\"\xE2\x98\xBA\xE2\x86\x90[2J\""},
        {textform::terminalascii, "\"J?RGEN \"\"??[2J\""},
    };
    for (const auto& [form, name] : cases) {
        const std::string text = line(u, form);
        EXPECT_EQ(text.substr(0, name.size()), name) << int(form);
        EXPECT_EQ(text.substr(name.size()), vorntest::exampleline.substr(13)) << int(form);
    }
}

TEST(CsvLine, HeaderNamesTheColumns) {
    const std::string header(csvheader);
    EXPECT_EQ(header + "\r\n", vorntest::csvheaderline);
    EXPECT_EQ(columns(header), csvcolumns);
    EXPECT_EQ(header.find(' '), std::string::npos);
}

}  // namespace
}  // namespace vorn
