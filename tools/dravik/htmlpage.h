// The board at a glance: one HTML page that needs nothing else. Figures, charts drawn as inline
// SVG, the top callers, and a table of the users that the page's own script sorts, filters and
// pages. Every text of the user file is written as text; a Content-Security-Policy in the page
// lets nothing run or load but the page's own script and style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dravik/exportformat.h"

namespace vorn {

class pagerun final : public formatrun {
public:
    // Starts the page: its head, and the data of the users that follows.
    pagerun(textfile& file, const exportstyle& style);
    ~pagerun() override;
    // Writes the user's data, and counts the user in the figures and charts.
    void row(std::uint16_t number, const storeduser& user) override;
    // Ends the data, and writes the figures, the charts, the top callers, the table and the script.
    void finish() override;

private:
    struct boardcounts;
    textfile* file_;
    std::unique_ptr<boardcounts> counts_;
};

namespace htmlpage {

// text with &, <, >, " and ' as HTML's character references: text in an element or an attribute.
std::string htmltext(std::string_view text);
// text as a JSON string within a script element: quoted, with <, >, &, U+2028 and U+2029 escaped
// besides what JSON asks, so that nothing in it can end the element.
std::string scriptstring(std::string_view text);

}  // namespace htmlpage

}  // namespace vorn
