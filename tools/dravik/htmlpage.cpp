/*
 * Writes the users as one HTML page that needs no other file, in a single pass. The constructor
 * writes the head and opens a JSON block, row adds each user to that block and to the tallies in
 * boardcounts, and finish closes the block and turns the tallies into figures, charts and the top
 * callers, with the page's script last. The calls must come in that order, since each continues
 * the markup the one before left open. The users themselves are not kept, apart from the top
 * callers. Text from the users goes through scriptstring in the JSON and htmltext in the markup.
 */
#include "dravik/htmlpage.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <vector>

#include "base/decimal.h"
#include "base/spanwriter.h"
#include "base/textform.h"
#include "dravik/columns.h"
#include "dravik/pagescript.h"
#include "runtime/randomtext.h"
#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"
#include "vornuser/userbuf.h"

namespace vorn {

using htmlpage::htmltext;
using htmlpage::pagescript;
using htmlpage::pagestyle;
using htmlpage::scriptstring;

namespace {

// A user among the top callers.
struct caller {
    std::uint16_t times;
    std::uint16_t number;
    // Kept as glyphtext gave them and not yet escaped for HTML, which finish does as it writes
    // them. The logon is cut to the minute, as in 2024-01-05 13:45, and is empty for a user
    // without one.
    std::string name, city, logon;
};

}  // namespace

// What the page counts as the users go by.
struct pagerun::boardcounts {
    // Kept for the whole run because the policy and the style carry it at the start of the page
    // and the script only at its end, and the browser runs the script only if they match.
    std::string nonce;
    long users = 0;
    long deleted = 0;
    // The order of the map matters: finish takes its first day as the oldest logon, its last as
    // the newest, and counts active users from a lower bound.
    std::map<long, long> logondays;    // users by day of last logon (days since 1970)
    std::map<long, long> logonmonths;  // by year * 12 + month - 1
    std::array<long, 6> callbands{};   // 0, 1, 2-9, 10-99, 100-999, 1000 and more
    std::map<std::uint16_t, long> levels;
    // One count for each letter, at the letter's position in keyletters.
    std::array<long, keyletters.size()> keys{};
    std::vector<caller> top;  // the ten with the most calls, most first
};
namespace {

std::string number(long value) { return std::string(std::string_view(decimal(static_cast<std::int64_t>(value)))); }

// Days since 1970-01-01 of a date, and the date of such a day as YYYY-MM-DD.
long daysof(int year, int month, int day) {
    // Day 0 is 1970-01-01, so 1970-01-02 gives 1. A day past the end of its month runs on into the
    // next: 2023-02-31 counts as 2023-03-03.
    const std::chrono::sys_days date{std::chrono::year{year} / month / day};
    return static_cast<long>(date.time_since_epoch().count());  // a few tens of thousands
}

// The inverse of daysof: 19723 gives 2024-01-01.
std::string dateofdays(long days) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    const auto padded = [](long value, std::size_t width) {
        std::string digits = number(value);
        // The test keeps the unsigned subtraction from wrapping round when the digits are already
        // wider than asked.
        return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
    };
    return padded(static_cast<int>(date.year()), 4) + "-" + padded(static_cast<int>(unsigned{date.month()}), 2) + "-" +
           padded(static_cast<int>(unsigned{date.day()}), 2);
}

const char* monthnames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A chart of bars across, one a label, each with its value at its end.
std::string barchart(std::string_view id, std::string_view title, std::string_view unit,
                     const std::vector<std::pair<std::string, long>>& bars) {
    // Starts at 1 and not 0, so that a chart with no bars, or with zeros alone, does not divide by
    // zero below.
    long most = 1;
    for (const auto& bar : bars) most = std::max(most, bar.second);
    // In the units of the viewBox, which the browser scales to the page. Four bars make a height
    // of 8 + 72 + 30 = 110, the last 30 for the unit's line, and the 70 added to the width leaves
    // room for the value after the longest bar.
    constexpr int labelwidth = 140, barwidth = 300, rowheight = 18, top = 8;
    const int height = top + rowheight * static_cast<int>(bars.size()) + 30;
    std::string svg = "<figure id=\"" + std::string(id) + "\"><figcaption>" + htmltext(title) +
                      "</figcaption><svg role=\"img\" aria-label=\"" + htmltext(title) + "\" viewBox=\"0 0 " +
                      number(labelwidth + barwidth + 70) + " " + number(height) + "\" width=\"100%\">";
    int y = top;
    for (const auto& [label, value] : bars) {
        // Multiplied before dividing, as whole numbers would lose the fraction: 3 of 7 gives 900 /
        // 7 = 128, where 3 / 7 first would give 0.
        const long length = value * barwidth / most;
        // A value above zero gets a bar at least 1 wide, so that 1 beside 1000 is still seen,
        // while a zero has none.
        svg += "<g data-label=\"" + htmltext(label) + "\" data-value=\"" + number(value) + "\"><text x=\"" +
               number(labelwidth - 6) + "\" y=\"" + number(y + 13) + "\" text-anchor=\"end\">" + htmltext(label) +
               "</text><rect class=\"bar\" x=\"" + number(labelwidth) + "\" y=\"" + number(y + 2) + "\" width=\"" +
               number(std::max(length, value > 0 ? 1L : 0L)) + "\" height=\"14\"/><text x=\"" +
               number(labelwidth + length + 4) + "\" y=\"" + number(y + 13) + "\">" + number(value) + "</text></g>";
        y += rowheight;
    }
    // The axis is styled by attributes and not by a style attribute, which the page's policy would
    // block, as its nonce covers style elements alone.
    svg += "<line x1=\"" + number(labelwidth) + "\" y1=\"" + number(top) + "\" x2=\"" + number(labelwidth) +
           "\" y2=\"" + number(y) + "\" stroke=\"#111\"/><text x=\"" + number(labelwidth + barwidth / 2) + "\" y=\"" +
           number(y + 20) + "\" text-anchor=\"middle\">" + htmltext(unit) + "</text></svg></figure>\n";
    return svg;
}

// The label and the value are escaped but the id is not, so it must be a plain literal, as the
// callers pass.
std::string figure(std::string_view id, std::string_view label, const std::string& value) {
    return "<li id=\"" + std::string(id) + "\"><b>" + htmltext(value) + "</b>" + htmltext(label) + "</li>";
}

// Keeps the list sorted as it grows: more calls first, and the lower user number first among
// equals.
void addcaller(std::vector<caller>& top, caller c) {
    const auto later = [](const caller& a, const caller& b) {
        return a.times != b.times ? a.times > b.times : a.number < b.number;
    };
    // With ten held and the last at 40 calls for user 7, user 9 with 40 calls is turned away and
    // user 3 with 40 takes the place.
    if (top.size() == 10 && !later(c, top.back())) return;
    // The search is over before insert moves the caller in, since std::move by itself only casts.
    top.insert(std::upper_bound(top.begin(), top.end(), c, later), std::move(c));
    if (top.size() > 10) top.pop_back();
}

}  // namespace

// Both kinds of quotes are escaped, so the result fits an attribute as well as an element's text.
// Bytes outside ASCII pass unchanged, which keeps UTF-8 whole. Text must go through once only, or
// its entities would show on the page.
std::string htmlpage::htmltext(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Makes a quoted JSON string that can stand inside a script element: with the angle brackets
// written as escapes, no name can close the element early.
std::string htmlpage::scriptstring(std::string_view text) {
    std::string out = "\"";
    constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The UTF-8 bytes of U+2028 and U+2029, which JSON allows in a string but older JavaScript
        // takes as line ends. The length test comes first, so a sequence cut off at the end is not
        // read past.
        if (b == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // With the loop's own step this passes all three bytes.
            i += 2;
        } else if (b < 0x20 || b == '<' || b == '>' || b == '&' || b == 0x7F) {
            out += "\\u00";
            // The high four bits, then the low: an angle bracket, 0x3C, ends in 3c. The byte is
            // unsigned, so the shift cannot give a negative index.
            out += hex[b >> 4];
            out += hex[b & 15];
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(b);
        }
    }
    return out + "\"";
}

pagerun::pagerun(textfile& file, const exportstyle&) : file_(&file), counts_(std::make_unique<boardcounts>()) {
    file.uselineend("\n");
    counts_->nonce = randomhex(32);
    file.writeln("<!DOCTYPE html>");
    file.writeln("<html lang=\"en\"><head><meta charset=\"utf-8\">");
    // Nothing runs or loads but the page's own script and style, which carry this run's nonce.
    file.writeln("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'nonce-",
                 counts_->nonce, "'; style-src 'nonce-", counts_->nonce,
                 "'; img-src 'none'; base-uri 'none'; form-action 'none'\">");
    file.writeln("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    file.writeln("<title>The board's users</title>");
    file.writeln("<style nonce=\"", counts_->nonce, "\">", pagestyle, "</style></head>");
    file.writeln("<body><h1>The board's users</h1>");
    // The type makes the browser keep the block as data and not run it. The array stays open until
    // finish.
    file.writeln("<script type=\"application/json\" id=\"users\">[");
}

// Defined here because the unique_ptr needs the whole of boardcounts to delete it, and the struct
// is complete only in this file.
pagerun::~pagerun() = default;

void pagerun::row(std::uint16_t usernumber, const storeduser& user) {
    textfile& file = *file_;
    const std::string name = glyphtext(user.name().view()), city = glyphtext(user.city().view());
    const std::string stamp(isostamp(user.ludate()).view());
    // An empty stamp has to be caught first, as substr throws when asked to start past the end.
    const std::string logon = stamp.empty() ? "" : stamp.substr(0, 10) + " " + stamp.substr(11, 5);
    const std::string keys(heldkeys(user.keyset()).view());
    // The position of a letter is used as the index at once, so heldkeys must give letters from
    // keyletters alone.
    for (char letter : keys) ++counts_->keys[keyletters.find(letter)];
    const std::uint16_t times = user.times(), priv = user.priv();
    const std::string_view level = access(priv);
    // The comma goes before each row but the first, since the last row is not known as such and
    // JSON allows no comma after it. The fields have no names, so their order is what the page's
    // script has to go by.
    file.writeln(counts_->users == 0 ? "" : ",", "[", number(usernumber), ",", scriptstring(name), ",",
                 scriptstring(glyphtext(user.alias().view())), ",", scriptstring(city), ",", number(times), ",",
                 number(priv), ",", scriptstring(level), ",", scriptstring(logon), ",", scriptstring(keys), ",",
                 number(user.up()), ",", number(user.down()), "]");
    ++counts_->users;
    // Deleted users are still written and counted in all the other figures.
    if (user.delflag() != 0) ++counts_->deleted;
    if (!stamp.empty()) {
        const int year = std::stoi(stamp.substr(0, 4)), month = std::stoi(stamp.substr(5, 2));
        ++counts_->logondays[daysof(year, month, std::stoi(stamp.substr(8, 2)))];
        // January 2024 becomes 24288; dividing by 12 gives back the year, and the remainder 0 is
        // the month's index in monthnames.
        ++counts_->logonmonths[year * 12L + month - 1];
    }
    const std::size_t band = times == 0 ? 0 : times == 1 ? 1 : times < 10 ? 2 : times < 100 ? 3 : times < 1000 ? 4 : 5;
    ++counts_->callbands[band];
    ++counts_->levels[priv];
    addcaller(counts_->top, {times, usernumber, name, city, logon});
}

void pagerun::finish() {
    textfile& file = *file_;
    file.writeln("]</script>");
    const long newest = counts_->logondays.empty() ? 0 : counts_->logondays.rbegin()->first;
    const auto activesince = [&](long days) {
        long active = 0;
        // The newest day counts as one of the days: with 19723 as the newest, 30 days begin at
        // 19694. Without any dates the map is empty and the result 0.
        for (auto at = counts_->logondays.lower_bound(newest - days + 1); at != counts_->logondays.end(); ++at)
            active += at->second;
        return active;
    };
    const bool dated = !counts_->logondays.empty();
    file.writeln("<ul class=\"figures\">", figure("users", "users", number(counts_->users)),
                 figure("deleted", "marked deleted", number(counts_->deleted)),
                 figure("active30", "active in the 30 days to the newest logon", number(activesince(30))),
                 figure("active90", "in 90 days", number(activesince(90))),
                 figure("active365", "in 365 days", number(activesince(365))),
                 figure("newest", "the newest logon", dated ? dateofdays(newest) : "none"),
                 figure("oldest", "the oldest logon", dated ? dateofdays(counts_->logondays.begin()->first) : "none"),
                 "</ul>");
    file.writeln("<p>Active users are counted back from the newest last logon in the file, ",
                 dated ? dateofdays(newest) : std::string("none"),
                 ", since the board's clock and today may differ.</p>");

    std::vector<std::pair<std::string, long>> logons;
    if (!counts_->logonmonths.empty()) {
        const long firstmonth = counts_->logonmonths.begin()->first, lastmonth = counts_->logonmonths.rbegin()->first;
        // Up to 36 months get a bar each, more are summed by year: January 2022 to December 2024
        // is a difference of 35 and stays in months, and one month more makes four bars of years.
        if (lastmonth - firstmonth < 36) {
            // Steps through every month and not just those in the map, so that a month without
            // logons shows as a zero and the time axis has no gaps.
            for (long m = firstmonth; m <= lastmonth; ++m) {
                const auto at = counts_->logonmonths.find(m);
                logons.emplace_back(std::string(monthnames[m % 12]) + " " + number(m / 12),
                                    at == counts_->logonmonths.end() ? 0 : at->second);
            }
        } else {
            std::map<long, long> years;
            for (const auto& [m, n] : counts_->logonmonths) years[m / 12] += n;
            for (long y = years.begin()->first; y <= years.rbegin()->first; ++y)
                logons.emplace_back(number(y), years.count(y) ? years[y] : 0);
        }
    }
    // The names follow the bands chosen in row, and a change to one needs the same in the other
    // and in the size of callbands.
    static const char* bandnames[] = {"0", "1", "2-9", "10-99", "100-999", "1000 and more"};
    std::vector<std::pair<std::string, long>> calls, levels, keys;
    for (std::size_t b = 0; b < counts_->callbands.size(); ++b) calls.emplace_back(bandnames[b], counts_->callbands[b]);
    for (const auto& [level, n] : counts_->levels) {
        // Only levels that some user holds get a bar, in rising order; one for which access gives
        // no word is labelled by its number alone.
        const std::string_view word = access(level);
        levels.emplace_back(word.empty() ? number(level) : number(level) + " " + std::string(word), n);
    }
    for (std::size_t k = 0; k < keyletters.size(); ++k)
        keys.emplace_back(std::string(1, keyletters[k]), counts_->keys[k]);
    file.writeln("<h2>Charts</h2><div class=\"charts\">");
    file.writeln(barchart("bylogon", "Users by last logon", "users", logons));
    file.writeln(barchart("bycalls", "Users by calls made", "users", calls));
    file.writeln(barchart("bylevel", "Users by security level", "users", levels));
    file.writeln(barchart("bykey", "Users holding each key", "users", keys));
    file.writeln("</div>");

    file.writeln("<h2>Top callers</h2><table id=\"top\"><thead><tr><th class=\"n\">Number</th><th>Name</th>",
                 "<th>City</th><th class=\"n\">Calls</th><th>Last logon</th></tr></thead><tbody>");
    for (const caller& c : counts_->top)
        file.writeln("<tr><td class=\"n\">", number(c.number), "</td><td>", htmltext(c.name), "</td><td>",
                     htmltext(c.city), "</td><td class=\"n\">", number(c.times), "</td><td>", htmltext(c.logon),
                     "</td></tr>");
    file.writeln("</tbody></table>");

    file.writeln("<h2>All users</h2><div class=\"controls\"><label>Filter by name, alias or city ",
                 "<input id=\"filter\" type=\"search\"></label><button id=\"previous\" type=\"button\">Previous",
                 "</button><button id=\"next\" type=\"button\">Next</button><span id=\"shown\"></span></div>");
    file.writeln("<table id=\"table\"><thead id=\"head\"></thead><tbody id=\"rows\"></tbody></table>");
    // The script comes after the JSON block, the controls and the table because it runs as soon as
    // it is parsed, when only what stands above it exists.
    file.writeln("<script nonce=\"", counts_->nonce, "\">", pagescript, "</script></body></html>");
}

}  // namespace vorn
