// A small RFC 4180 reader for checking USER.CSV in tests and fuzz targets: records end with
// CR LF, fields are split at commas, quoted fields may hold commas, line breaks and doubled
// quotes. It rejects anything else, such as a quote inside an unquoted field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorntest {

using csvrecord = std::vector<std::string>;

// The records of text, or nothing when text is not well-formed; the last record must end
// with CR LF.
inline std::optional<std::vector<csvrecord>> readcsv(std::string_view text) {
    std::vector<csvrecord> records;
    csvrecord record;
    std::string field;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= text.size()) return std::nullopt;  // the quote never closes
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"') return std::nullopt;
                field += text[i++];
            }
        }
        if (i < text.size() && text[i] == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
            i += 2;
        } else {
            return std::nullopt;  // a stray byte after a closing quote, or a bare CR or LF
        }
    }
    return records;
}

}  // namespace vorntest
