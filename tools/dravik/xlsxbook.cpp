#include "dravik/xlsxbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "base/spanwriter.h"
#include "base/textform.h"
#include "dravik/columns.h"
#include "runtime/runerror.h"

namespace vorn::xlsxbook {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t rowbuffersize = std::size_t{256} * 1024;

// A folder of the run's own beside the system's temporary files, which only its owner can enter,
// and which it removes with what it holds.
class scratchfolder {
public:
    std::error_code make() {
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        if (error) return error;
        std::random_device random;
        for (int tries = 0; tries < 16; ++tries) {
            const fs::path candidate = base / ("dravik-" + std::to_string(random()) + std::to_string(random()));
            // Made new, or not at all: a name that is taken, by a folder, a file or a link, is
            // left to its owner and another tried.
            if (!fs::create_directory(candidate, error)) {
                if (error) return error;
                continue;
            }
            path_ = candidate;
            fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, error);
            return error;
        }
        return std::make_error_code(std::errc::file_exists);
    }
    void remove() {
        if (path_.empty()) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        path_.clear();
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A path as libxlsxwriter takes it: UTF-8 on Windows, the bytes elsewhere.
std::string librarypath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The workbook of the export being written; there is one at a time.
struct workbookstate {
    scratchfolder scratch;
    std::string file;    // the workbook's file in the scratch folder
    std::string tmpdir;  // where the library keeps a sheet's rows meanwhile
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* stamp = nullptr;
    lxw_row_t rows = 0;                                              // the rows written, the header among them
    std::vector<char> rowbuffer = std::vector<char>(rowbuffersize);  // the library's row file's
};
// Made on the first workbook, never destroyed: nothing is registered to run at exit, so that a
// run without a workbook allocates nothing.
workbookstate& stateofbook() {
    static workbookstate* made = new workbookstate();
    return *made;
}

[[noreturn]] void fail(std::error_code error, const textfile& file) {
    abandon();
    throwioerror(error, ioop::write, {at::export_file, at::write}, file.name());
}

void check(lxw_error error, const textfile& file) {
    if (error == LXW_NO_ERROR) return;
    fail(std::make_error_code(error == LXW_ERROR_MEMORY_MALLOC_FAILED ? std::errc::not_enough_memory
                                                                      : std::errc::io_error),
         file);
}

// The width of a column: its name or its widest value, whichever is the wider, and a little.
double columnwidth(const column& c) {
    std::size_t value = c.widest;
    if (c.type == columntype::boolean) value = 5;
    if (c.type == columntype::timestamp) value = 19;
    return static_cast<double>(std::max(c.name.size(), value) + 2);
}

// Hands each value of a user to its cell.
class rowcells {
public:
    rowcells(lxw_row_t row, const textfile& file) : row_(row), file_(&file) {}

    template <typename Integer>
    void integer(Integer value) {
        check(worksheet_write_number(stateofbook().sheet, row_, next(), static_cast<double>(value), nullptr), *file_);
    }
    template <typename Text>
    void text(const Text& text) {
        string(celltext(text.view()));
    }
    void letters(std::string_view letters) { string(std::string(letters)); }
    void word(const paddedword& w) {
        if (w.empty()) {
            next();
            return;
        }
        string(std::string(w.view()));
    }
    void boolean(bool value) {
        check(worksheet_write_boolean(stateofbook().sheet, row_, next(), value, nullptr), *file_);
    }
    // YYYY-MM-DDTHH:MM:SS, or nothing: an empty cell.
    void stamp(const shortstring<isostampwidth>& stored) {
        const lxw_col_t col = next();
        const std::string_view stamp = stored.view();
        if (stamp.empty()) return;
        const auto digits = [&](std::size_t at, std::size_t n) {
            int value = 0;
            for (std::size_t i = at; i < at + n; ++i) value = value * 10 + (stamp[i] - '0');
            return value;
        };
        lxw_datetime when = {digits(0, 4),  digits(5, 2),  digits(8, 2),
                             digits(11, 2), digits(14, 2), static_cast<double>(digits(17, 2))};
        check(worksheet_write_datetime(stateofbook().sheet, row_, col, &when, stateofbook().stamp), *file_);
    }

private:
    lxw_col_t next() { return col_++; }
    void string(const std::string& text) {
        const lxw_col_t col = next();
        if (text.empty()) return;  // an empty text is an empty cell
        check(worksheet_write_string(stateofbook().sheet, row_, col, text.c_str(), nullptr), *file_);
    }

    lxw_row_t row_;
    lxw_col_t col_ = 0;
    const textfile* file_;
};

// Writes the workbook's file, made in the scratch folder, to the export.
void copyout(textfile& file) {
    std::ifstream made(fs::u8path(stateofbook().file), std::ios::binary);
    if (!made) fail(std::make_error_code(std::errc::io_error), file);
    std::array<char, 65536> chunk;
    while (made) {
        made.read(chunk.data(), chunk.size());
        const auto got = static_cast<std::size_t>(made.gcount());
        if (got > 0) file.writebytes({chunk.data(), got});
    }
    if (made.bad()) fail(std::make_error_code(std::errc::io_error), file);
}

}  // namespace

std::string celltext(std::string_view stored) {
    const std::string text = glyphtext(stored);
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    std::string cell;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool escapelike = text[i] == '_' && i + 6 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
                                hex(text[i + 2]) && hex(text[i + 3]) && hex(text[i + 4]) && hex(text[i + 5]) &&
                                text[i + 6] == '_';
        cell += escapelike ? std::string_view("_x005F_") : std::string_view(text).substr(i, 1);
    }
    return cell;
}

void head(textfile& file, const exportstyle&) {
    abandon();
    if (std::error_code error = stateofbook().scratch.make()) fail(error, file);
    stateofbook().file = librarypath(stateofbook().scratch.path() / "users.xlsx");
    stateofbook().tmpdir = librarypath(stateofbook().scratch.path());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = stateofbook().tmpdir.data();
    stateofbook().book = workbook_new_opt(stateofbook().file.c_str(), &options);
    if (!stateofbook().book) fail(std::make_error_code(std::errc::not_enough_memory), file);
    // The same board gives the same bytes: the file's own date is the zip's, 1980-01-01.
    lxw_doc_properties properties = {};
    properties.created = 315532800;
    check(workbook_set_properties(stateofbook().book, &properties), file);
    stateofbook().sheet = workbook_add_worksheet(stateofbook().book, "users");
    // The rows go to the library's scratch file through a buffer of its own, sized for a row
    // of every user rather than the stream's 4 KiB: a tenth of the system calls.
    if (stateofbook().sheet && stateofbook().sheet->optimize_tmpfile)
        std::setvbuf(stateofbook().sheet->optimize_tmpfile, stateofbook().rowbuffer.data(), _IOFBF,
                     stateofbook().rowbuffer.size());
    stateofbook().bold = workbook_add_format(stateofbook().book);
    stateofbook().stamp = workbook_add_format(stateofbook().book);
    if (!stateofbook().sheet || !stateofbook().bold || !stateofbook().stamp)
        fail(std::make_error_code(std::errc::not_enough_memory), file);
    format_set_bold(stateofbook().bold);
    format_set_num_format(stateofbook().stamp, "yyyy-mm-dd hh:mm:ss");
    for (lxw_col_t c = 0; c < columncount; ++c) {
        check(worksheet_set_column(stateofbook().sheet, c, c, columnwidth(columns[c]), nullptr), file);
        const std::string name(columns[c].name);
        check(worksheet_write_string(stateofbook().sheet, 0, c, name.c_str(), stateofbook().bold), file);
    }
    worksheet_freeze_panes(stateofbook().sheet, 1, 0);
    stateofbook().rows = 1;
}

void row(textfile& file, const exportstyle&, std::uint16_t number, const storeduser& user) {
    rowcells cells(stateofbook().rows, file);
    eachvalue(number, user, cells);
    ++stateofbook().rows;
}

void tail(textfile& file, const exportstyle&) {
    check(worksheet_autofilter(stateofbook().sheet, 0, 0, stateofbook().rows - 1,
                               static_cast<lxw_col_t>(columncount - 1)),
          file);
    const lxw_error closed = workbook_close(stateofbook().book);
    stateofbook().book = nullptr;
    check(closed, file);
    copyout(file);
    abandon();
}

void abandon() {
    if (stateofbook().book) {
        lxw_workbook_free(stateofbook().book);
        stateofbook().book = nullptr;
    }
    stateofbook().sheet = nullptr;
    stateofbook().bold = stateofbook().stamp = nullptr;
    stateofbook().scratch.remove();
}

}  // namespace vorn::xlsxbook
