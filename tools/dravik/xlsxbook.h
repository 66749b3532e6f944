// The users as one sheet of an XLSX workbook, written by libxlsxwriter: the columns of the JSON
// and SQL exports (columns.h), numbers as number cells, dates and times as date-time cells,
// booleans as booleans, every text a text cell, never a formula. The workbook is made in a
// scratch folder of the run's own, in the library's constant-memory mode, and its bytes are then
// written to the export, which takes the last one's place as every export does.
#pragma once

#include <cstdint>

#include "dravik/exportformat.h"

namespace vorn::xlsxbook {

// Starts the workbook: the sheet, its header row, bold and frozen, and its columns' widths.
void head(textfile& file, const exportstyle& style);
// Writes the user's row.
void row(textfile& file, const exportstyle& style, std::uint16_t number, const storeduser& user);
// Ends the workbook, with an autofilter over the rows, and writes its bytes to file.
void tail(textfile& file, const exportstyle& style);
// Drops a workbook that was started and not ended, and its scratch folder.
void abandon();

// A text of the board as a cell holds it, without its NUL: UTF-8, bytes 1-31 and 127 as the
// glyphs the board drew for them (a cell holds no control character), and "_x" before four hex
// digits and "_" written "_x005F_x" (else a spreadsheet reads the seven characters as one).
std::string celltext(std::string_view stored);

}  // namespace vorn::xlsxbook
