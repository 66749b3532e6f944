// The JSON Lines and SQL exports' lines: one schema for both and for the table's columns, the
// example user's known lines, every byte of a text as each format must write it, nothing where
// there is no word or no real date, and the widest user filling each line's room exactly.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "dravik/formats/columns.h"
#include "dravik/formats/format.h"
#include "dravik/formats/html.h"
#include "dravik/formats/jsonl.h"
#include "dravik/formats/sql.h"
#include "harness/fixtures.h"
#include "invent/invent.h"
#include "support/memstreams.h"

namespace vorn {
namespace {

using vorntest::packed;

std::string json(const invent::storeduser& stored, std::uint16_t number = 7) {
    std::array<char, jsonlineroom> line;
    return std::string(line.data(), writejsonline(number, packed(stored), line));
}

std::string sql(const invent::storeduser& stored, std::string_view table = "users", textform form = textform::utf8,
                std::uint16_t number = 7) {
    std::array<char, sqllineroom> line;
    return std::string(line.data(), writesqlline(number, packed(stored), table, form, line));
}

// Records the type and place of each value eachvalue hands on.
struct typerecorder {
    std::vector<std::pair<columntype, std::size_t>> values;
    template <columntype Type, std::size_t Place, typename Value>
    void value(const Value&) {
        values.emplace_back(Type, Place);
    }
};

// The words the rows copy whole are the board's words for every stored value.
TEST(ExportColumns, PaddedWordsAreTheBoardsWordsForEveryValue) {
    for (unsigned value = 0; value < 256; ++value) {
        EXPECT_EQ(helpword(static_cast<std::uint8_t>(value)).view(), help(static_cast<std::uint16_t>(value))) << value;
        EXPECT_EQ(videoword(static_cast<std::uint8_t>(value)).view(), video(static_cast<std::uint16_t>(value)))
            << value;
    }
    for (unsigned priv = 0; priv < 65536; ++priv)
        ASSERT_EQ(accessword(static_cast<std::uint16_t>(priv)).view(), access(static_cast<std::uint16_t>(priv)))
            << priv;
}

const std::string examplejson =
    "{\"number\":7,\"name\":\"SAMPLE USER\",\"city\":\"RIVER CITY, ST\",\"alias\":\"SAMPLER\",\"phone\":\"555-0100\","
    "\"times\":42,\"help\":\"REGULAR\",\"help_level\":4,\"video\":\"ANSI\",\"video_mode\":1,\"hotkeys\":true,"
    "\"notavail\":false,\"fsr\":true,\"nerd\":false,\"noulist\":false,\"badlogon\":false,\"ibmchars\":true,"
    "\"bored\":false,\"more\":true,\"configured\":true,\"cls\":true,\"priv\":\"NORMAL\",\"priv_level\":2,"
    "\"delflag\":0,\"width\":80,\"len\":24,\"credit\":0,\"debit\":0,\"xp_priv\":\"NORMAL\",\"xp_priv_level\":2,"
    "\"xp_date\":\"1996-12-31T13:45:00\",\"xp_mins\":0,\"xp_flag\":0,\"ludate\":\"1995-06-12T00:00:00\","
    "\"keys\":\"12A\",\"lang\":0,\"proto\":0,\"up\":1024,\"down\":20480,\"msg\":\"1\",\"files\":\"1\",\"compress\":0}";

const std::string examplesql =
    "INSERT INTO \"users\" VALUES (7,'SAMPLE USER','RIVER CITY, ST','SAMPLER','555-0100',42,'REGULAR',4,'ANSI',1,"
    "'1','0','1','0','0','0','1','0','1','1','1','NORMAL',2,0,80,24,0,0,'NORMAL',2,'1996-12-31T13:45:00',0,0,"
    "'1995-06-12T00:00:00','12A',0,0,1024,20480,'1','1',0);";

// Each format walks the one table: the columns it takes, in order, each of its own type, as the
// documented example row of JSON Lines and the CSV's documented header give them.
TEST(ExportColumns, ValuesComeInTheColumnsOrderAndTypes) {
    typerecorder schema, csv;
    eachvalue<inschema>(0, packed({}), schema);
    eachvalue<incsv>(0, packed({}), csv);
    const std::regex member("\"([a-z_]+)\":(\"[^\"]*\"|true|false|-?[0-9]+)");
    std::vector<std::pair<std::string, std::string>> documented;
    for (auto m = std::sregex_iterator(examplejson.begin(), examplejson.end(), member); m != std::sregex_iterator();
         ++m)
        documented.emplace_back((*m)[1], (*m)[2]);
    ASSERT_EQ(schema.values.size(), documented.size());
    for (std::size_t i = 0; i < documented.size(); ++i) {
        const auto& [name, value] = documented[i];
        const columntype type = schema.values[i].first;
        EXPECT_EQ(columns[schema.values[i].second].name, name);
        const bool number = value != "true" && value != "false" && value[0] != '"';
        EXPECT_EQ(type == columntype::integer, number) << name;
        EXPECT_EQ(type == columntype::boolean, value == "true" || value == "false") << name;
    }
    std::vector<std::string_view> header;
    for (const auto& [type, place] : csv.values) header.push_back(csvcolumnlist[place].csvname);
    EXPECT_EQ(header, (std::vector<std::string_view>{
                          "NAME",    "CITY",       "ALIAS",   "PHONE",   "PASSWORD", "TIMES",    "HELP",     "VIDEO",
                          "HOTKEYS", "NOTAVAIL",   "FSR",     "NERD",    "NOULIST",  "BADLOGON", "IBMCHARS", "BORED",
                          "MORE",    "CONFIGURED", "CLS",     "PRIV",    "DELFLAG",  "WIDTH",    "LEN",      "CREDIT",
                          "DEBIT",   "XP_PRIV",    "XP_DATE", "XP_MINS", "XP_FLAG",  "LUDATE",   "KEYS",     "LANG",
                          "PROTO",   "UP",         "DOWN",    "MSG",     "FILES",    "COMPRESS"}));
}

TEST(JsonLine, ExampleUser) { EXPECT_EQ(json(vorntest::exampleuser()), examplejson); }

TEST(SqlLine, ExampleUserAndTheTableAroundIt) {
    EXPECT_EQ(sql(vorntest::exampleuser()), examplesql);
    std::vector<std::string> lines;
    sqlpreamble("board", [&](const auto&... pieces) { lines.push_back((std::string(pieces) + ...)); });
    ASSERT_EQ(lines.size(), 5 + columncount);
    EXPECT_EQ(lines[0], "BEGIN;");
    EXPECT_EQ(lines[1], "DROP TABLE IF EXISTS \"board\";");
    EXPECT_EQ(lines[2], "CREATE TABLE \"board\" (");
    EXPECT_EQ(lines[3], "  number INTEGER PRIMARY KEY,");
    EXPECT_EQ(lines[4], "  name TEXT,");
    EXPECT_EQ(lines[13], "  hotkeys BOOLEAN,");
    EXPECT_EQ(lines[33], "  xp_date TIMESTAMP,");
    EXPECT_EQ(lines[2 + columncount], "  compress INTEGER,");
    // The guard every loader that would read the texts otherwise refuses (tested on PostgreSQL).
    EXPECT_EQ(lines[3 + columncount], "  CHECK (length('\\'' \\q ') = 6 AND length('\xC3\xA9') = 1)");
    EXPECT_EQ(lines.back(), ");");
}

TEST(ExportLines, NothingWhereTheCsvIsEmptyAndTheStoredNumberBeside) {
    invent::storeduser u = vorntest::exampleuser();
    u.help = 5;                               // no name
    u.video = 3;                              // no name
    u.priv = 65535;                           // level -1: no name
    u.xp_priv = 9;                            // no name
    u.xp_date = 0;                            // no date
    u.ludate = invent::dosdate(2001, 2, 29);  // no such day
    u.xkeys = 0;
    const std::string line = json(u);
    for (const char* part :
         {"\"help\":null,\"help_level\":5,", "\"video\":null,\"video_mode\":3,", "\"priv\":null,\"priv_level\":65535,",
          "\"xp_priv\":null,\"xp_priv_level\":9,", "\"xp_date\":null,", "\"ludate\":null,", "\"keys\":\"\","})
        EXPECT_NE(line.find(part), std::string::npos) << part;
    const std::string insert = sql(u);
    for (const char* part : {",NULL,5,", ",NULL,3,", ",NULL,65535,", ",NULL,9,NULL,", ",'',"})
        EXPECT_NE(insert.find(part), std::string::npos) << part;
}

TEST(ExportLines, EveryByteOfATextAsEachFormatWritesIt) {
    struct Case {
        std::string stored;
        std::string json, sql;  // the text's value in each
    };
    const Case cases[] = {
        {"A\"B", "\"A\\\"B\"", "'A\"B'"},
        {"A'B", "\"A'B\"", "'A''B'"},
        {"A\\B", "\"A\\\\B\"", "'A\\B'"},
        {"\r\n", "\"\\r\\n\"", "'\r' || '\n'"},  // no reader of lines takes it for a line end
        {"\n\r", "\"\\n\\r\"", "'\n\r'"},
        {"\t\x01\x1b\x1f\x7f", "\"\\t\\u0001\\u001b\\u001f\\u007f\"", "'\t\x01\x1b\x1f\x7f'"},
        {"\x81\xe1\xb0\xff", "\"\xC3\xBC\xC3\x9F\xE2\x96\x91\xC2\xA0\"", "'\xC3\xBC\xC3\x9F\xE2\x96\x91\xC2\xA0'"},
        {" ~PLAIN 1234567890123", "\" ~PLAIN 1234567890123\"", "' ~PLAIN 1234567890123'"},
        // What the record holds after the text's NUL is no part of it, whatever it is.
        {std::string("AB\0\"'\\\x01\r\xff\x7f", 10), "\"AB\"", "'AB'"},
    };
    for (const Case& c : cases) {
        invent::storeduser u = vorntest::exampleuser();
        u.alias = c.stored;
        EXPECT_NE(json(u).find(",\"alias\":" + c.json + ","), std::string::npos) << c.json;
        EXPECT_NE(sql(u).find(",'RIVER CITY, ST'," + c.sql + ","), std::string::npos) << c.sql;
    }
    // On a terminal the SQL's texts are shown, never obeyed; CR LF is two glyphs there.
    invent::storeduser u = vorntest::exampleuser();
    u.alias = "\x1b[2J\r\n";
    EXPECT_NE(sql(u, "users", textform::terminalutf8).find(",'\xE2\x86\x90[2J\xE2\x99\xAA\xE2\x97\x99',"),
              std::string::npos);
}

// The user whose every field is at its widest, the texts made of piece repeated.
invent::storeduser widestuser(const std::string& piece) {
    invent::storeduser u;
    const auto fill = [&](std::size_t n) {
        std::string t;
        while (t.size() < n) t += piece;
        return t.substr(0, n);
    };
    u.name = u.city = fill(36);
    u.alias = fill(21);
    u.phone = fill(15);
    u.msg = u.files = fill(10);
    u.times = u.delflag = u.credit = u.debit = 65535;
    u.width = u.len = u.xp_flag = u.lang = u.def_proto = u.compress = u.help = u.video = 255;
    u.xp_mins = u.up = u.down = -2147483647 - 1;
    u.priv = u.xp_priv = 65535;  // levels at their widest, and so without names
    u.xkeys = 0xFFFFFFFF;
    u.xp_date = u.ludate = invent::dosdate(2024, 12, 31);
    return u;
}

TEST(ExportLines, WidestUserFillsEachLineToItsBound) {
    invent::storeduser u = widestuser("\x01");  // six bytes each in JSON: \u0001
    const auto texts = [&u](const std::string& piece) {
        const invent::storeduser filled = widestuser(piece);
        u.name = filled.name;
        u.city = filled.city;
        u.alias = filled.alias;
        u.phone = filled.phone;
        u.msg = filled.msg;
        u.files = filled.files;
    };
    // A word and its level are never both at their widest: with the levels widest, the four
    // words are null, shorter than HOTFLASH, AVATAR and ASSTSYSOP twice, quoted.
    const std::size_t nowords = (10 - 4) + (8 - 4) + (11 - 4) + (11 - 4);
    EXPECT_EQ(json(u, 65535).size(), jsonlinemax - nowords);
    // With the words at their widest, the levels 32, 2 and 8 fall short of 255 and 65535.
    u.help = 32;
    u.video = 2;
    u.priv = u.xp_priv = 8;
    EXPECT_EQ(json(u, 65535).size(), jsonlinemax - (1 + 2 + 4 + 4));

    // CR LF pairs: eight bytes for two in SQL; the alias and the phone are of odd length, so
    // each ends in a CR alone, of one byte, three short of four.
    texts("\r\n");
    u.help = u.video = 255;
    u.priv = u.xp_priv = 65535;
    EXPECT_EQ(sql(u, std::string(tablenamemax, 't'), textform::utf8, 65535).size(),
              sqllinemax - nowords - std::size_t{2} * 3);
}

// Whether written is a whole file of the format: a zip that ends in its directory's end record,
// naming the workbook's nine members; a page that ends with its html element; lines that end.
bool wholefile(std::string_view format, const std::string& written) {
    if (format == "xlsx") {
        const std::size_t end = written.size() - std::min<std::size_t>(written.size(), 22);
        return written.size() >= 22 && written.compare(end, 4, "PK\x05\x06") == 0 &&
               static_cast<unsigned char>(written[end + 10]) == 9 && written[end + 11] == 0;
    }
    if (format == "html") return written.starts_with("<!DOCTYPE html>") && written.ends_with("</html>\n");
    if (format == "bulletin") return written.ends_with("\r\n");
    return written.ends_with("\n");
}

// The formats as dravik(1) names them, and the file each writes unless told another.
const std::map<std::string_view, std::string_view> formatfiles = {
    {"csv", "USER.CSV"},   {"jsonl", "USER.JSONL"}, {"sql", "USER.SQL"},
    {"xlsx", "USER.XLSX"}, {"html", "USER.HTML"},   {"bulletin", "BULLETIN.TXT"},
};

// Every format's record names a format of dravik(1) and its file, and its run writes the widest
// users in every form of texts: a whole file of its kind.
TEST(ExportFormats, EachRecordIsWholeAndItsRunWritesTheWidestUsers) {
    std::map<std::string_view, std::string_view> found;
    for (const exportformat& format : exportformats()) {
        SCOPED_TRACE(format.name);
        ASSERT_NE(format.defaultfile, nullptr);
        found.emplace(format.name, format.defaultfile);
        const std::string table(tablenamemax, 't');
        for (const std::string piece : {"\x01", "\r\n", "\"", "\xff", "'\\"}) {
            for (const textform form : {textform::stored, textform::utf8, textform::terminalascii}) {
                if (form == textform::stored && format.texts == textpolicy::utf8) continue;  // never asked
                vorntest::memoutputfiles exports;
                std::array<char, 65536> buffer;
                {
                    textfile file(exports, {"OUT"}, "USER.BBS", 0, buffer);
                    const exportstyle style{form, true, table, form == textform::terminalascii};
                    runroom room;
                    formatrun& run = format.open(room, file, style);
                    run.row(65535, packed(widestuser(piece)));
                    run.finish();
                    file.close();
                }
                const std::string written = exports.contents("OUT");
                EXPECT_TRUE(wholefile(format.name, written)) << written.substr(0, 16);
            }
        }
    }
    EXPECT_EQ(found, formatfiles);
}

// The page of one user, number 65535, as the format writes it.
std::string pageof(const invent::storeduser& user) {
    const exportformat* page = nullptr;
    for (const exportformat& format : exportformats())
        if (format.name == "html") page = &format;
    if (page == nullptr) return "";
    vorntest::memoutputfiles exports;
    std::array<char, 65536> buffer;
    {
        textfile file(exports, {"OUT"}, "USER.BBS", 0, buffer);
        const exportstyle style{textform::utf8, false, "", false};
        runroom room;
        formatrun& run = page->open(room, file, style);
        run.row(65535, packed(user));
        run.finish();
        file.close();
    }
    return exports.contents("OUT");
}

// The page's texts: in an element or an attribute, and within its script's data, nothing of a
// user's text can end what holds it or begin markup; the board's bytes past ASCII and its
// control bytes are code page 437's characters and glyphs there.
TEST(HtmlPage, TextsCannotLeaveWhatHoldsThem) {
    const struct {
        std::string text, inelement;
    } elements[] = {
        {"</script><img src=x onerror=alert(1)>", "&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;"},
        {"\"'&amp;", "&quot;&#39;&amp;amp;"},
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c\\",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c\\"},
        {"\x01\x7F", "\x01\x7F"},
        {"", ""},
    };
    for (const auto& c : elements) EXPECT_EQ(html::htmltext(c.text), c.inelement) << c.text;

    // In the data, a line a user of values between tabs: < and the backslash escaped, no tab or
    // line end of a text's, the board's control bytes as its glyphs.
    const struct {
        std::string stored, indata;
    } rows[] = {
        {"</script><img onerror=alert(1)>", "\\l/script>\\limg onerror=alert(1)>"},
        {"<!--\"'&amp;", "\\l!--\"'&amp;"},
        {"c\\l", "c\\\\l"},
        {"\t\n\x01\x7F\xE2\x80\xA8", "\xE2\x97\x8B\xE2\x97\x99\xE2\x98\xBA\xE2\x8C\x82\xCE\x93\xC3\x87\xC2\xBF"},
    };
    for (const auto& c : rows) {
        invent::storeduser u = vorntest::exampleuser();
        u.name = c.stored;
        EXPECT_NE(pageof(u).find("\n65535\t" + c.indata + "\t"), std::string::npos) << c.stored;
    }
}

}  // namespace
}  // namespace vorn
