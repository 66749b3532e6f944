// The board at a glance: one HTML page that needs nothing else. Figures, charts, the top callers,
// and a table of the users whose first page is in the page itself; the page's own script sorts,
// filters and pages it from the users' data, which it reads only once the page is shown. Every
// text of the user file is written as text; a Content-Security-Policy in the page lets nothing
// run or load but the page's own script and style. It reads on a phone as on a desktop, in dark
// mode too, and prints the users chosen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dravik/formats/format.h"

namespace vorn {

class htmlrun final : public formatrun {
public:
    // Starts the page: its head, and the data of the users that follows.
    htmlrun(textfile& file, const exportstyle& style);
    ~htmlrun() override;
    // Writes the user's data straight into the page, and counts the user in the figures.
    void row(std::uint16_t number, const storeduser& user) override;
    // Ends the data, and writes the figures, the charts, the top callers, the table and the script.
    void finish() override;

private:
    struct boardcounts;
    textfile* file_;
    std::unique_ptr<boardcounts> counts_;
};

namespace html {

// text with &, <, >, " and ' as HTML's character references: text in an element or an attribute.
std::string htmltext(std::string_view text);

// The most levels the chart of levels shows, the most common ones; the others share a bar.
inline constexpr std::size_t chartedlevels = 12;
// The users' rows in the page as it loads, before its script has read the data.
inline constexpr std::size_t firstrows = 100;

}  // namespace html

}  // namespace vorn
