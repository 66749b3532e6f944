#include "dravik/formats/xlsx.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>

#include "base/cp437.h"
#include "base/decimal.h"
#include "dravik/formats/columns.h"
#include "dravik/formats/rowcursor.h"
#include "dravik/formats/xlsxparts.h"
#include "vornmisc/vornmisc.h"

namespace vorn {

namespace {

// The sheet's XML is made in this buffer, and deflated whenever the next row might not fit.
constexpr std::size_t stagingsize = std::size_t{64} * 1024;

// The styles a cell of the sheet takes (xlsxparts::styles): 1 the header's bold, 2 the flags'
// TRUE and FALSE, 3 the date-times'.
constexpr std::string_view headerstyle = "1";

// A column's letters: A to Z, then AA on.
constexpr std::array<char, 3> columnletters(std::size_t column) {
    std::array<char, 3> letters{};
    if (column < 26) {
        letters[0] = static_cast<char>('A' + column);
    } else {
        letters[0] = static_cast<char>('A' + column / 26 - 1);
        letters[1] = static_cast<char>('A' + column % 26);
    }
    return letters;
}
constexpr std::size_t letterscount(std::size_t column) { return column < 26 ? 1 : 2; }
static_assert(columncount <= std::size_t{26} * 27);

// A piece of XML copied whole, of which the first length bytes count.
template <std::size_t N>
struct piece {
    std::array<char, N> bytes{};
    std::size_t length = 0;

    constexpr piece& operator+=(std::string_view text) {
        for (char c : text) bytes[length++] = c;
        return *this;
    }
};

// What opens each column's cell, up to its row number: <c r="AB.
constexpr auto cellstarts = [] {
    std::array<piece<8>, columncount> table{};
    for (std::size_t c = 0; c < columncount; ++c) {
        const auto letters = columnletters(c);
        table[c] += "<c r=\"";
        table[c] += std::string_view(letters.data(), letterscount(c));
    }
    return table;
}();

// What follows a cell's row number, by its kind, up to its value; and what follows the value.
constexpr std::string_view numberopen = "\"><v>", numberclose = "</v></c>";
constexpr std::string_view textopen = "\" t=\"inlineStr\"><is><t>";
constexpr std::string_view blanktextopen = "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
constexpr std::string_view textclose = "</t></is></c>";
constexpr std::string_view flagopen = "\" s=\"2\" t=\"b\"><v>";
constexpr std::string_view stampopen = "\" s=\"3\"><v>";

// Each byte of a text as a cell holds it: printable ASCII as it is, but for &, < and >, which
// are escaped; bytes 1-31 and 127 as the board's glyphs, and 128-255 as code page 437's
// characters, in UTF-8. Eight bytes an entry, copied whole; only length of them count.
static_assert(sizeof(escapedbyte<8>) == 8);
constexpr auto xmlbytes = escapetable<8>([](unsigned char b, auto put) {
    const char itself = static_cast<char>(b);
    if (b == '&') {
        put("&amp;");
    } else if (b == '<') {
        put("&lt;");
    } else if (b == '>') {
        put("&gt;");
    } else if (b < 0x20) {
        put(cp437::controlglyphs[b]);
    } else if (b == 0x7F) {
        put(cp437::controlglyphs.back());
    } else if (b >= 0x80) {
        put(cp437::upperhalf[b - 0x80]);
    } else {
        put(std::string_view(&itself, 1));
    }
});

constexpr bool hexdigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether "_x", four hex digits and "_" begin text: a spreadsheet reads them as one character.
bool escapeat(std::string_view text) {
    return text.size() >= 7 && text[0] == '_' && text[1] == 'x' && hexdigit(text[2]) && hexdigit(text[3]) &&
           hexdigit(text[4]) && hexdigit(text[5]) && text[6] == '_';
}

// The most bytes a cell's text takes for each stored byte: "_x005F_" for a "_", or "&amp;".
constexpr std::size_t cellbyte = 7;

// A blank at a text's start or end: the blank itself, and code page 437's no-break space (0xFF).
constexpr bool blank(char c) { return c == ' ' || static_cast<unsigned char>(c) == 0xFF; }

// The number a spreadsheet holds for a date and time: days since 1899-12-31, one more from
// 1900-03-01 on (for the leap day it counts in 1900), and the time as the part of a day.
// Computed in the same steps as a spreadsheet's own writers do, so that the same date and time
// give the same number. Nothing where the stamp is no real date and time.
std::optional<double> serialof(std::int32_t packed) {
    DateTime dt{};
    UnpackTime(packed, dt);
    if (!realdate(dt) || !realtime(dt)) return std::nullopt;
    using namespace std::chrono;
    const sys_days day{year{dt.Year} / month{dt.Month} / std::chrono::day{dt.Day}};
    const sys_days epoch{year{1899} / December / std::chrono::day{31}};
    const auto days = (day - epoch).count();
    const double seconds = static_cast<double>(dt.Hour * 3600 + dt.Min * 60 + dt.Sec);
    double serial = static_cast<double>(days) + seconds / (60 * 60 * 24);
    if (serial > 59) serial += 1;
    return serial;
}

// The longest number a date-time cell holds: seventeen digits and a point.
constexpr std::size_t serialwidth = 18;

// Writes the cells of one row straight into the buffer, in room proved for the widest user.
class sheetrow {
public:
    sheetrow(char* at, std::uint32_t row) : at_(at) {
        const decimal number(row);
        const std::string_view digits = number;
        rowlength_ = digits.size();
        std::copy_n(digits.data(), rowlength_, row_.begin());
        at_.put("<row r=\"");
        at_.first(row_, rowlength_);
        at_.put("\">");
    }

    template <columntype Type, std::size_t Place, typename Value>
    void value(const Value& v) {
        if constexpr (Type == columntype::integer) {
            open<Place>(numberopen);
            at_.decimal(v);
            at_.put(numberclose);
        } else if constexpr (Type == columntype::text) {
            // As it is: printable ASCII but &, < and >, which are escaped, and "_", which may
            // begin what reads as an escape.
            const textscan scan = v.scan([](const auto& c) {
                return c.unprintable() | c.equal('&') | c.equal('<') | c.equal('>') | c.equal('_');
            });
            if (scan.length == 0) return;
            const std::string_view text(v.storage().data(), scan.length);
            open<Place>(blank(text.front()) || blank(text.back()) ? blanktextopen : textopen);
            if (!scan.marked) {
                at_.first(v.storage(), scan.length);
            } else {
                for (std::size_t i = 0; i < text.size(); ++i) {
                    if (text[i] == '_' && escapeat(text.substr(i))) at_.put("_x005F");
                    at_.entry(xmlbytes[static_cast<unsigned char>(text[i])]);
                }
            }
            at_.put(textclose);
        } else if constexpr (Type == columntype::keys) {
            const shortstring<32> held = heldkeys(v);
            if (held.empty()) return;
            open<Place>(textopen);
            at_.putsmall(held.view());
            at_.put(textclose);
        } else if constexpr (Type == columntype::word) {
            if (v.empty()) return;
            open<Place>(textopen);
            at_.first(v.bytes, v.length);
            at_.put(textclose);
        } else if constexpr (Type == columntype::boolean) {
            open<Place>(flagopen);
            at_.put(static_cast<char>('0' + v));
            at_.put(numberclose);
        } else {
            static_assert(Type == columntype::timestamp);
            const std::optional<double> serial = serialof(v);
            if (!serial) return;
            open<Place>(stampopen);
            std::array<char, 32> digits;
            // The shortest digits that read back as the very number: rounded to fewer, as to the
            // sixteen some writers give, a reader that cuts the time to whole seconds shows some
            // a second early (LibreOffice does).
            const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), *serial);
            at_.put(std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
            at_.put(numberclose);
        }
    }

    // The row's length, its end written.
    std::size_t finish(std::size_t most) {
        at_.put("</row>");
        return at_.finish(most);
    }

private:
    template <std::size_t Place>
    void open(std::string_view kind) {
        at_.first(cellstarts[Place].bytes, cellstarts[Place].length);
        at_.first(row_, rowlength_);
        at_.put(kind);
    }

    rowcursor at_;
    std::array<char, 8> row_{};
    std::size_t rowlength_ = 0;
};

// The most bytes a row takes, and the room it is written in: each cell at its widest, with the
// copies of a known size that run past what counts of them.
constexpr std::size_t rowmax = [] {
    constexpr std::size_t cellref = 8 + 5;  // <c r="AB and a row number of five digits
    std::size_t width = std::string_view("<row r=\"65537\"></row>").size();
    for (const column& c : columns) {
        std::size_t value = 0;
        switch (c.type) {
            case columntype::integer: value = numberopen.size() + c.widest + numberclose.size(); break;
            case columntype::text: value = blanktextopen.size() + cellbyte * c.widest + textclose.size(); break;
            case columntype::keys:
            case columntype::word:
                value = textopen.size() + std::max<std::size_t>(c.widest, 16) + textclose.size();
                break;
            case columntype::boolean: value = flagopen.size() + 1 + numberclose.size(); break;
            case columntype::timestamp: value = stampopen.size() + serialwidth + numberclose.size(); break;
            case columntype::blank: break;
        }
        width += cellref + value;
    }
    return width;
}();
constexpr std::size_t rowroom = rowmax + 32;
static_assert(rowroom * 4 <= stagingsize);
// A sheet of every user of the widest texts stays within the zip's 32-bit sizes.
static_assert(rowmax * 65537 < (std::uint64_t{1} << 32) - stagingsize);

// The width of a column: its name or its widest value, whichever is the wider, and a little;
// as a spreadsheet keeps a width of whole characters, with the room of its cell's padding.
std::size_t columnwidth(const column& c) {
    std::size_t value = c.widest;
    if (c.type == columntype::boolean) value = 5;
    if (c.type == columntype::timestamp) value = 19;
    return std::max(c.name.size(), value) + 2;
}

// The cell range of the columns over rows 1 to last: A1:AP21; with dollars, $A$1:$AP$21.
std::string range(std::uint32_t last, bool absolute) {
    const auto letters = columnletters(columncount - 1);
    const std::string_view dollar = absolute ? "$" : "";
    std::string text(dollar);
    text += "A";
    text += dollar;
    text += "1:";
    text += dollar;
    text += std::string_view(letters.data(), letterscount(columncount - 1));
    text += dollar;
    text += std::string_view(decimal(static_cast<std::int64_t>(last)));
    return text;
}

// The head of the sheet as far as its dimension, which stands where the dimension is written
// once the rows are known: a comment of the dimension's room while it is not.
constexpr std::string_view sheethead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
constexpr std::size_t dimensionroom = std::string_view("<dimension ref=\"A1:AP65537\"/>").size();
constexpr std::string_view nodimension = "<!--                      -->";
static_assert(nodimension.size() == dimensionroom);

// The sheet after its dimension, up to its rows: the header row frozen, the columns' widths.
std::string sheetviews() {
    std::string xml =
        "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
        "activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><cols>";
    for (std::size_t c = 0; c < columncount; ++c) {
        const decimal number(c + 1);
        const std::string_view n = number;
        xml += "<col min=\"";
        xml += n;
        xml += "\" max=\"";
        xml += n;
        xml += "\" width=\"";
        xml += std::string_view(decimal(columnwidth(columns[c])));
        xml += ".7109375\" customWidth=\"1\"/>";
    }
    xml += "</cols><sheetData><row r=\"1\">";
    for (std::size_t c = 0; c < columncount; ++c) {
        const auto letters = columnletters(c);
        xml += "<c r=\"" + std::string(letters.data(), letterscount(c)) + "1\" s=\"" + std::string(headerstyle) +
               "\" t=\"inlineStr\"><is><t>" + std::string(columns[c].name) + "</t></is></c>";
    }
    return xml + "</row>";
}

std::string sheettail(std::uint32_t last) {
    return "</sheetData><autoFilter ref=\"" + range(last, false) +
           "\"/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/><pageSetup scale=\"65\" pageOrder=\"overThenDown\" orientation=\"landscape\"/></worksheet>";
}

std::string workbookxml(std::uint32_t last) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><fileVersion "
           "appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/><workbookPr "
           "defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" "
           "windowWidth=\"16095\" windowHeight=\"9660\"/></bookViews><sheets><sheet name=\"users\" sheetId=\"1\" "
           "r:id=\"rId1\"/></sheets><definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" "
           "hidden=\"1\">users!" +
           range(last, true) +
           "</definedName><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">users!$A:$B,users!$1:$1"
           "</definedName>"
           "</definedNames><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
}

}  // namespace

struct xlsxrun::sheetbuffer {
    std::array<char, stagingsize> bytes;
    std::size_t used = 0;
};

xlsxrun::xlsxrun(textfile& file, const exportstyle&) : zip_(file), sheet_(std::make_unique<sheetbuffer>()) {
    const std::pair<std::string_view, std::string_view> before[] = {
        {"[Content_Types].xml", xlsxparts::contenttypes},
        {"_rels/.rels", xlsxparts::packagerels},
        {"docProps/app.xml", xlsxparts::appprops},
        {"docProps/core.xml", xlsxparts::coreprops},
        {"xl/_rels/workbook.xml.rels", xlsxparts::workbookrels},
        {"xl/styles.xml", xlsxparts::styles},
        {"xl/theme/theme1.xml", xlsxparts::theme},
    };
    for (const auto& [name, xml] : before) {
        zip_.begin(name);
        zip_.write(xml);
        zip_.end();
    }
    zip_.begin("xl/worksheets/sheet1.xml");
    std::array<char, sheethead.size() + dimensionroom> head;
    std::copy(sheethead.begin(), sheethead.end(), head.begin());
    std::copy(nodimension.begin(), nodimension.end(), head.begin() + sheethead.size());
    dimensionat_ = zip_.keep({head.data(), head.size()}) + sheethead.size();
    zip_.write(sheetviews());
    rows_ = 1;
}

void xlsxrun::deflaterows() {
    zip_.write({sheet_->bytes.data(), sheet_->used});
    sheet_->used = 0;
}

void xlsxrun::row(std::uint16_t number, const storeduser& user) {
    if (stagingsize - sheet_->used < rowroom) deflaterows();
    sheetrow cells(sheet_->bytes.data() + sheet_->used, ++rows_);
    eachvalue<inschema>(number, user, cells);
    sheet_->used += cells.finish(rowmax);
}

void xlsxrun::finish() {
    deflaterows();
    zip_.write(sheettail(rows_));
    // The dimension, now that the rows are known, where the file can be written at a place; into
    // a pipe, the comment stays: the dimension is optional, and readers count the rows.
    std::string dimension = "<dimension ref=\"" + range(rows_, false) + "\"";
    dimension.append(dimensionroom - dimension.size() - 2, ' ');
    dimension += "/>";
    (void)zip_.rewrite(dimensionat_, dimension);
    zip_.end();
    zip_.begin("xl/workbook.xml");
    zip_.write(workbookxml(rows_));
    zip_.end();
    zip_.finish();
}

}  // namespace vorn
