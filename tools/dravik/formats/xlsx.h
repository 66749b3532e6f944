// The users as one sheet of an XLSX workbook, written straight into the export as the rows come:
// a zip of the workbook's members (xlsxzip.h), the sheet deflated row by row, nothing kept
// aside and nothing written twice. The sheet has the columns of the JSON Lines and SQL exports
// (columns.h): numbers as number cells, date-times as date-time cells, flags as booleans shown
// TRUE and FALSE, every text a text cell, never a formula; a bold frozen header with an
// autofilter over the rows, columns as wide as their values, and the page set up for print
// (landscape, as wide as the paper, the header on every page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dravik/formats/format.h"
#include "dravik/formats/xlsxzip.h"

namespace vorn {

class xlsxrun final : public formatrun {
public:
    // Writes the members before the sheet, and the sheet's head and header row.
    xlsxrun(textfile& file, const exportstyle& style);
    void row(std::uint16_t number, const storeduser& user) override;
    // Ends the sheet, with its dimension and autofilter, and writes the workbook and the
    // archive's directory.
    void finish() override;

private:
    struct sheetbuffer;
    void deflaterows();

    xlsxzip zip_;
    std::unique_ptr<sheetbuffer> sheet_;
    std::uint32_t rows_ = 0;         // the rows written, the header among them
    std::uint64_t dimensionat_ = 0;  // where the sheet's dimension is to be written
};

}  // namespace vorn
