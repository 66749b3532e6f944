/*
 * Ties each export format's name, file and options to the function that opens its run, in one
 * constant table, and makes the words of --help from that table at compile time. The three formats
 * of lines each give a small struct of static functions, which linerun is instantiated with to
 * write a head, a line a user and a tail; the spreadsheet, the page and the bulletin have runs of
 * their own. Lookup and help both walk the same table, so an entry added to it is found by name
 * and listed without further code.
 */
#include "dravik/formats/format.h"

#include "dravik/formats/bulletin.h"
#include "dravik/formats/csv.h"
#include "dravik/formats/html.h"
#include "dravik/formats/jsonl.h"
#include "dravik/formats/linerun.h"
#include "dravik/formats/sql.h"
#include "dravik/formats/xlsx.h"

namespace vorn {

namespace {

// The formats whose rows are lines (see linerun.h).
struct csvlines {
    static constexpr std::string_view lineend = "\r\n";
    // The fixed extent of the span that line() takes: an array of another size does not convert to
    // it, so a buffer too small for the writer's copies is refused at compile time.
    static constexpr std::size_t lineroom = csvlineroom;
    static void head(textfile& file, const exportstyle&) { file.writeln(csvheader); }
    static std::size_t line(std::uint16_t, const storeduser& user, const exportstyle& style,
                            std::span<char, lineroom> line) {
        // Of the three line formats only this one hands on isodates, in step with takesdates in
        // the table below; the user's number is not passed to the writer.
        return writecsvline(user, {style.texts, style.isodates}, line);
    }
    static void tail(textfile&, const exportstyle&) {}
};

struct jsonlines {
    static constexpr std::string_view lineend = "\n";
    static constexpr std::size_t lineroom = jsonlineroom;
    // Nothing comes before the rows: each line is an object of its own, so a count of the lines is
    // the count of the users, with no header to take off.
    static void head(textfile&, const exportstyle&) {}
    static std::size_t line(std::uint16_t number, const storeduser& user, const exportstyle& style,
                            std::span<char, lineroom> line) {
        return writejsonline(number, user, line, style.asciionly);
    }
    static void tail(textfile&, const exportstyle&) {}
};

struct sqllines {
    static constexpr std::string_view lineend = "\n";
    static constexpr std::size_t lineroom = sqllineroom;
    static void head(textfile& file, const exportstyle& style) {
        // sqlpreamble gives a line as one to four pieces; the lambda passes them on as they come,
        // so that none has to be joined in a string first.
        sqlpreamble(style.table, [&](const auto&... pieces) { file.writeln(pieces...); });
    }
    static std::size_t line(std::uint16_t number, const storeduser& user, const exportstyle& style,
                            std::span<char, lineroom> line) {
        return writesqlline(number, user, style.table, style.texts, line);
    }
    // Closes the transaction that head began. An export cut off before this line leaves a loader's
    // transaction open and its rows uncommitted.
    static void tail(textfile& file, const exportstyle&) { file.writeln(sqlend); }
};

// The first entry must stay the default format: the help below takes formats[0] for the file
// written without -F. The order is also the order the help lists them in. An entry's rows must
// agree with what its head and lines write, since rowcount::csv takes a header off the count and
// rowcount::inserts looks for the statement's first words.
constexpr exportformat formats[] = {
    {
        .name = "csv",
        .kind = "CSV",
        .defaultfile = "USER.CSV",
        .help = "csv (the default)",
        .texts = textpolicy::storedorutf8,
        .defaulttable = "",
        .takesdates = true,
        .takesansi = false,
        .takesscreen = false,
        .rows = rowcount::csv,
        .forterminal = true,
        .replaceswhole = false,
        .allocates = false,
        .open = openrun<linerun<csvlines>>,
    },
    {
        .name = "jsonl",
        .kind = "JSON Lines",
        .defaultfile = "USER.JSONL",
        .help = "jsonl (a JSON object a line)",
        .texts = textpolicy::utf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = false,
        .takesscreen = false,
        .rows = rowcount::lines,
        .forterminal = true,
        .replaceswhole = false,
        .allocates = false,
        .open = openrun<linerun<jsonlines>>,
    },
    {
        .name = "sql",
        .kind = "SQL",
        .defaultfile = "USER.SQL",
        .help = "sql (a transaction for SQLite or PostgreSQL)",
        .texts = textpolicy::utf8,
        .defaulttable = defaulttable,
        .takesdates = false,
        .takesansi = false,
        .takesscreen = false,
        .rows = rowcount::inserts,
        .forterminal = true,
        .replaceswhole = false,
        .allocates = false,
        .open = openrun<linerun<sqllines>>,
    },
    {
        .name = "xlsx",
        .kind = "a spreadsheet",
        .defaultfile = "USER.XLSX",
        .help = "xlsx (a spreadsheet)",
        .texts = textpolicy::utf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = false,
        .takesscreen = false,
        .rows = rowcount::none,
        .forterminal = false,
        .replaceswhole = true,
        .allocates = true,
        .open = openrun<xlsxrun>,
    },
    {
        .name = "html",
        .kind = "a page",
        .defaultfile = "USER.HTML",
        .help = "html (a page of figures, charts and the users)",
        .texts = textpolicy::utf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = false,
        .takesscreen = false,
        .rows = rowcount::none,
        .forterminal = false,
        .replaceswhole = true,
        .allocates = true,
        .open = openrun<htmlrun>,
    },
    {
        .name = "bulletin",
        .kind = "a bulletin",
        .defaultfile = "BULLETIN.TXT",
        .help = "bulletin (a screen of a list of users, for the board to show its callers)",
        .texts = textpolicy::storedorutf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = true,
        .takesscreen = true,
        .rows = rowcount::none,
        .forterminal = false,
        .replaceswhole = true,
        .allocates = true,
        .open = openrun<bulletinrun>,
    },
};

// Words of --help, built at compile time from the table; the frame wraps them where --help shows
// them.
struct helpwords {
    // Appending does not test for room. The texts here are constants, so one longer than 1024
    // bytes would index past the array during constant evaluation, which stops the build.
    std::array<char, 1024> text{};
    std::size_t length = 0;

    constexpr helpwords& operator+=(std::string_view piece) {
        for (char c : piece) text[length++] = c;
        return *this;
    }
    constexpr std::string_view view() const { return {text.data(), length}; }
};

// "a, b or c" of the pieces of the formats that chosen takes.
template <typename Piece, typename Chosen>
constexpr helpwords listed(Piece piece, Chosen chosen, std::string_view last = " or ",
                           std::string_view between = ", ") {
    helpwords words;
    std::size_t count = 0, done = 0;
    // The pieces are counted first because the last separator differs. Of three, done is 1 before
    // the second, which gets ", ", and 2 before the third, where 2 + 1 == count gives " or ". A
    // single piece gets no separator.
    for (const exportformat& f : formats)
        if (chosen(f)) ++count;
    for (const exportformat& f : formats) {
        if (!chosen(f)) continue;
        if (done > 0) words += done + 1 == count ? last : between;
        words += piece(f);
        ++done;
    }
    return words;
}
constexpr bool every(const exportformat&) { return true; }

constexpr helpwords formathelp = listed([](const exportformat& f) { return f.help; }, every);

constexpr helpwords outputhelp = [] {
    helpwords words;
    words += "write the export to PATH, not ";
    words += formats[0].defaultfile;
    words += " (";
    // From 1, as the first format's file already stands before the bracket.
    for (std::size_t i = 1; i < std::size(formats); ++i) {
        if (i > 1) words += ", ";
        words += formats[i].defaultfile;
    }
    words += ") in this directory; - writes it to standard output, and the console to standard error";
    return words;
}();

// The words of an option a few formats take, for the formats that take it: before, the formats
// as "-F a and -F b", after.
template <typename Chosen>
constexpr helpwords forformats(std::string_view before, Chosen chosen, std::string_view after) {
    helpwords words;
    words += before;
    words += "-F ";
    // The first "-F " is written above, so the separators carry it for the later names. With one
    // format chosen none is used, and the words for the dates begin "write the dates of -F csv".
    words += listed([](const exportformat& f) { return f.name; }, chosen, " and -F ", ", -F ").view();
    words += after;
    return words;
}

constexpr helpwords tablehelp = [] {
    helpwords words = forformats(
        "the table of ", [](const exportformat& f) { return !f.defaulttable.empty(); }, " (default: ");
    // Returns at the first format that has a table, which gives "the table of -F sql (default:
    // users)". A second such format would be named before the bracket, but its default would not
    // be shown.
    for (const exportformat& f : formats)
        if (!f.defaulttable.empty()) return words += f.defaulttable, words += ")", words;
    return words;
}();
constexpr helpwords dateshelp = forformats(
    "write the dates of ", [](const exportformat& f) { return f.takesdates; },
    " as YYYY-MM-DD, empty where the stored date is no real date");
constexpr helpwords ansihelp = forformats(
    "write ", [](const exportformat& f) { return f.takesansi; }, " in ANSI's colours");

constexpr helpwords description = [] {
    helpwords words;
    words +=
        "Exports the users of the board's user file who hold KEY, one of 1-8 and A-X in either case, or all "
        "users for KEY all, to ";
    words += formats[0].defaultfile;
    words += ": a header line and a line of 38 columns a user; or, with -F, as ";
    // Gives "JSON Lines, SQL, a spreadsheet, a page or a bulletin". The view is of a temporary,
    // which lives until += has copied its characters.
    words += listed([](const exportformat& f) { return f.kind; },
                    [](const exportformat& f) { return f.name != formats[0].name; })
                 .view();
    words += ".\nWithout KEY, asks for it.\n--utf8 holds for -F ";
    // Gives "csv and -F bulletin", the two entries whose texts are storedorutf8.
    words += listed([](const exportformat& f) { return f.name; },
                    [](const exportformat& f) { return f.texts == textpolicy::storedorutf8; }, " and -F ", ", -F ")
                 .view();
    words += " as for the console.\n";
    return words;
}();

}  // namespace

// These views point into constants of static storage, so a caller may keep them.
std::string_view formatshelp() noexcept { return formathelp.view(); }
std::string_view dravikdescription() noexcept { return description.view(); }
std::string_view tableoptionhelp() noexcept { return tablehelp.view(); }
std::string_view datesoptionhelp() noexcept { return dateshelp.view(); }
std::string_view ansioptionhelp() noexcept { return ansihelp.view(); }
std::string_view exportnamehelp() noexcept { return outputhelp.view(); }

std::span<const exportformat> exportformats() { return formats; }

// Takes the whole name in its exact case. The pointer is into the constant table and needs no
// freeing; an unknown or empty name gives null.
const exportformat* findformat(std::string_view name) {
    for (const exportformat& format : formats)
        if (format.name == name) return &format;
    return nullptr;
}

}  // namespace vorn
