/*
 * Binds each format name to its file name, limits and writing functions, so that a caller can
 * drive an export through function pointers without knowing the format. The csv, jsonl and sql
 * rows build one line for each user in a buffer whose size is fixed at compile time. The xlsx and
 * html rows hand all four steps to xlsxbook and htmlpage, and give 0 as their longest line.
 */
#include "dravik/exportformat.h"

#include "dravik/csvline.h"
#include "dravik/htmlpage.h"
#include "dravik/jsonline.h"
#include "dravik/sqlline.h"
#include "dravik/xlsxbook.h"

namespace vorn {

namespace {

// These do nothing, but they keep every function pointer in the table callable without a null
// test.
constexpr void nohead(textfile&, const exportstyle&) {}
constexpr void notail(textfile&, const exportstyle&) {}
constexpr void noabandon() {}

constexpr exportformat formats[] = {
    {
        "csv",
        "USER.CSV",
        "\r\n",
        true,
        "",
        true,
        csvlinemax,
        true,
        [](textfile& file, const exportstyle&) { file.writeln(csvheader); },
        [](textfile& file, const exportstyle& style, std::uint16_t, const storeduser& user) {
            file.buildline<csvlinemax>([&](std::span<char, csvlinemax> line) {
                return writecsvline(user, {style.texts, style.isodates}, line);
            });
        },
        notail,
        noabandon,
    },
    {
        "jsonl",
        "USER.JSONL",
        "\n",
        false,
        "",
        false,
        jsonlinemax,
        true,
        nohead,
        [](textfile& file, const exportstyle& style, std::uint16_t number, const storeduser& user) {
            // The buffer is sized by jsonlineroom, while the table gives jsonlinemax as the
            // longest line.
            file.buildline<jsonlineroom>(
                [&](std::span<char, jsonlineroom> line) { return writejsonline(number, user, line, style.asciionly); });
        },
        notail,
        noabandon,
    },
    {
        "sql",
        "USER.SQL",
        "\n",
        false,
        defaulttable,
        false,
        sqllinemax,
        true,
        [](textfile& file, const exportstyle& style) {
            // Each call sqlpreamble makes to this lambda writes one line, joined from however many
            // pieces it passes.
            sqlpreamble(style.table, [&](const auto&... pieces) { file.writeln(pieces...); });
        },
        [](textfile& file, const exportstyle& style, std::uint16_t number, const storeduser& user) {
            file.buildline<sqllinemax>([&](std::span<char, sqllinemax> line) {
                return writesqlline(number, user, style.table, style.texts, line);
            });
        },
        [](textfile& file, const exportstyle&) { file.writeln(sqlend); },
        noabandon,
    },
    {
        "xlsx",
        "USER.XLSX",
        "\n",
        false,
        "",
        false,
        0,
        false,
        xlsxbook::head,
        xlsxbook::row,
        xlsxbook::tail,
        xlsxbook::abandon,
    },
    {
        "html",
        "USER.HTML",
        "\n",
        false,
        "",
        false,
        0,
        false,
        htmlpage::head,
        htmlpage::row,
        htmlpage::tail,
        htmlpage::abandon,
    },
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const exportformat> exportformats() { return formats; }

// The match is exact, case included: "csv" is found, "CSV" gives nullptr. The result points into
// the static table and is not the caller's to free.
const exportformat* findformat(std::string_view name) {
    for (const exportformat& format : formats)
        if (format.name == name) return &format;
    return nullptr;
}

}  // namespace vorn
