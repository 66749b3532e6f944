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
    static constexpr std::size_t lineroom = csvlineroom;
    static void head(textfile& file, const exportstyle&) { file.writeln(csvheader); }
    static std::size_t line(std::uint16_t, const storeduser& user, const exportstyle& style,
                            std::span<char, lineroom> line) {
        return writecsvline(user, {style.texts, style.isodates}, line);
    }
    static void tail(textfile&, const exportstyle&) {}
};

struct jsonlines {
    static constexpr std::string_view lineend = "\n";
    static constexpr std::size_t lineroom = jsonlineroom;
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
        sqlpreamble(style.table, [&](const auto&... pieces) { file.writeln(pieces...); });
    }
    static std::size_t line(std::uint16_t number, const storeduser& user, const exportstyle& style,
                            std::span<char, lineroom> line) {
        return writesqlline(number, user, style.table, style.texts, line);
    }
    static void tail(textfile& file, const exportstyle&) { file.writeln(sqlend); }
};

constexpr exportformat formats[] = {
    {
        .name = "csv",
        .defaultfile = "USER.CSV",
        .help = "csv (the default)",
        .texts = textpolicy::storedorutf8,
        .defaulttable = "",
        .takesdates = true,
        .takesansi = false,
        .forterminal = true,
        .replaceswhole = false,
        .allocates = false,
        .open = openrun<linerun<csvlines>>,
    },
    {
        .name = "jsonl",
        .defaultfile = "USER.JSONL",
        .help = "jsonl (a JSON object a line)",
        .texts = textpolicy::utf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = false,
        .forterminal = true,
        .replaceswhole = false,
        .allocates = false,
        .open = openrun<linerun<jsonlines>>,
    },
    {
        .name = "sql",
        .defaultfile = "USER.SQL",
        .help = "sql (a transaction for SQLite or PostgreSQL)",
        .texts = textpolicy::utf8,
        .defaulttable = defaulttable,
        .takesdates = false,
        .takesansi = false,
        .forterminal = true,
        .replaceswhole = false,
        .allocates = false,
        .open = openrun<linerun<sqllines>>,
    },
    {
        .name = "xlsx",
        .defaultfile = "USER.XLSX",
        .help = "xlsx (a spreadsheet)",
        .texts = textpolicy::utf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = false,
        .forterminal = false,
        .replaceswhole = true,
        .allocates = true,
        .open = openrun<xlsxrun>,
    },
    {
        .name = "html",
        .defaultfile = "USER.HTML",
        .help = "html (a page of figures, charts and the users)",
        .texts = textpolicy::utf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = false,
        .forterminal = false,
        .replaceswhole = true,
        .allocates = true,
        .open = openrun<htmlrun>,
    },
    {
        .name = "bulletin",
        .defaultfile = "BULLETIN.TXT",
        .help = "bulletin (a screen of the top callers and the newest users, for the board to show its callers)",
        .texts = textpolicy::storedorutf8,
        .defaulttable = "",
        .takesdates = false,
        .takesansi = true,
        .forterminal = false,
        .replaceswhole = true,
        .allocates = true,
        .open = openrun<bulletinrun>,
    },
};

// Words of --help, built at compile time: a text, then parted into lines of at most helpwidth
// characters (the width beside the options' column) by "\n", as many words a line as fit.
struct helpwords {
    static constexpr std::size_t helpwidth = 54;
    std::array<char, 1024> text{};
    std::size_t length = 0;

    constexpr helpwords& operator+=(std::string_view piece) {
        for (char c : piece) text[length++] = c;
        return *this;
    }
    constexpr helpwords wrapped() const {
        helpwords lines;
        std::size_t line = 0, at = 0;
        while (at < length) {
            std::size_t end = at;
            while (end < length && text[end] != ' ') ++end;
            const std::size_t word = end - at;
            if (line > 0 && line + 1 + word > helpwidth) {
                lines += "\n";
                line = 0;
            } else if (line > 0) {
                lines += " ";
                ++line;
            }
            lines += std::string_view(text.data() + at, word);
            line += word;
            at = end + 1;
        }
        return lines;
    }
    constexpr std::string_view view() const { return {text.data(), length}; }
};

// "a, b or c" of the formats.
template <typename Piece>
constexpr helpwords listed(Piece piece) {
    helpwords words;
    const std::size_t count = std::size(formats);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) words += i + 1 == count ? " or " : ", ";
        words += piece(formats[i]);
    }
    return words;
}

constexpr helpwords formathelp = listed([](const exportformat& f) { return f.help; }).wrapped();

constexpr helpwords outputhelp = [] {
    helpwords words;
    words += "write the export to PATH, not ";
    words += formats[0].defaultfile;
    words += " (";
    for (std::size_t i = 1; i < std::size(formats); ++i) {
        if (i > 1) words += ", ";
        words += formats[i].defaultfile;
    }
    words += ") in this directory; - writes it to standard output, and the console to standard error";
    return words.wrapped();
}();

}  // namespace

std::string_view formatshelp() noexcept { return formathelp.view(); }
std::string_view exportnamehelp() noexcept { return outputhelp.view(); }

std::span<const exportformat> exportformats() { return formats; }

const exportformat* findformat(std::string_view name) {
    for (const exportformat& format : formats)
        if (format.name == name) return &format;
    return nullptr;
}

}  // namespace vorn
