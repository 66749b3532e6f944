#include "dravik/formats/html.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "base/cp437.h"
#include "base/decimal.h"
#include "base/shortbytes.h"
#include "dravik/formats/boardfigures.h"
#include "dravik/formats/columns.h"
#include "dravik/formats/htmlassets.h"
#include "dravik/formats/pagedcounts.h"
#include "dravik/formats/rowcursor.h"
#include "runtime/randomtext.h"
#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"

namespace vorn {

using html::htmltext;

namespace {

// The columns of the column table that the page's table shows, in the table's order. The page
// names them in its data, and its script finds each by its name. A level's word is not among
// them: the page holds the words once, and its script finds a user's by the level.
constexpr std::array<std::string_view, 11> pagecolumnnames = {
    "number", "name", "city", "alias", "times", "priv_level", "delflag", "ludate", "keys", "up", "down"};
constexpr bool inpage(const column& c) {
    return std::find(pagecolumnnames.begin(), pagecolumnnames.end(), c.name) != pagecolumnnames.end();
}
constexpr auto pagecolumns = selectedcolumns<inpage>;
static_assert(pagecolumns.size() == pagecolumnnames.size() && pagecolumns[0].name == "number");

// Each byte of the board's texts as it stands in the page's data, a line a user of values
// between tabs within a script element the browser runs nothing of: printable ASCII as it is,
// but the backslash as \\ and < as \l, so that nothing in it can end the element; bytes 1-31
// and 127 as the board's glyphs and 128-255 as code page 437's characters, in UTF-8, so that no
// tab or line end is ever a text's. Four bytes an entry, copied whole.
static_assert(sizeof(escapedbyte<4>) == 4);
constexpr auto databytes = escapetable<4>([](unsigned char b, auto put) {
    const char itself = static_cast<char>(b);
    std::string_view text(&itself, 1);
    if (b == '\\') text = "\\\\";
    if (b == '<') text = "\\l";
    if (b < 0x20) text = cp437::controlglyphs[b];
    if (b == 0x7F) text = cp437::controlglyphs.back();
    if (b >= 0x80) text = cp437::upperhalf[b - 0x80];
    put(text);
});

// Days since 1970-01-01 of the packed date-time's day, and its minutes since 1970; nothing where
// it is no real date and time.
struct logon {
    long day;
    long minute;
};
std::optional<logon> logonof(std::int32_t packed) {
    const std::optional<long> days = stampday(packed);
    if (!days) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(packed);
    return logon{*days, *days * 1440 + static_cast<long>((bits >> 11) & 31) * 60 + static_cast<long>((bits >> 5) & 63)};
}

// The page's data holds a logon as the minutes since the first day a stored date can name,
// 1980-01-01: a digit fewer than since 1970 for a board of the 1990s. The script adds them back.
constexpr long firstdosminute = firstdosday * 1440;
// The most digits of those minutes (2107's are eight).
constexpr std::size_t minutewidth = 8;

// Writes a user's data straight into the page: the page's columns between tabs, each as the
// page's script reads it, in room proved for the widest user. What most users hold is left
// out: a number of 0, a user number one past the last user's, a logon that is no date.
class pagerow {
public:
    // The user's last logon, the page's one date, is worked out by the row, which counts it too.
    pagerow(char* at, long previous, const std::optional<logon>& last) : at_(at), previous_(previous), last_(last) {}

    template <columntype Type, std::size_t Place, typename Value>
    void value(const Value& v) {
        if constexpr (Place > 0) at_.put('\t');
        if constexpr (Place == 0) {
            if (static_cast<long>(v) != previous_ + 1) at_.decimal(v);
        } else if constexpr (Type == columntype::integer) {
            if (v != 0) at_.decimal(v);
        } else if constexpr (Type == columntype::text) {
            const textscan scan = v.scan([](const auto& c) { return c.unprintable() | c.equal('\\') | c.equal('<'); });
            if (!scan.marked) {
                at_.first(v.storage(), scan.length);
            } else {
                for (char c : std::string_view(v.storage().data(), scan.length))
                    at_.entry(databytes[static_cast<unsigned char>(c)]);
            }
        } else if constexpr (Type == columntype::keys) {
            at_.heldkeys(v);
        } else {
            static_assert(Type == columntype::timestamp);
            if (last_) at_.decimal(static_cast<std::uint32_t>(last_->minute - firstdosminute));
        }
    }
    std::size_t finish(std::size_t most) const { return at_.finish(most); }

private:
    rowcursor at_;
    long previous_;  // the user number of the row before, -1 before the first
    const std::optional<logon>& last_;
};
static_assert(std::ranges::count_if(pagecolumns, [](const column& c) { return c.type == columntype::timestamp; }) == 1);

constexpr std::size_t pagerowmax = [] {
    std::size_t width = 0;
    for (const column& c : pagecolumns) {
        width += 1;  // the tab before it, or none
        switch (c.type) {
            case columntype::integer: width += c.widest; break;
            case columntype::text: width += 3 * c.widest; break;
            case columntype::keys: width += c.widest; break;
            case columntype::timestamp: width += minutewidth; break;
            default: break;
        }
    }
    return width;
}();
// Room past the widest row for the copies of a known size that run past what counts of them.
constexpr std::size_t pagerowroom = pagerowmax + 32;

// The line of a user's data, its every value written in place (see eachvalue).
[[gnu::flatten]] std::size_t writepageline(std::uint16_t number, const storeduser& user, long previous,
                                           const std::optional<logon>& last, std::span<char, pagerowroom> line) {
    pagerow data(line.data(), previous, last);
    eachvalue<inpage>(number, user, data);
    return data.finish(pagerowmax);
}

// A user as the page's table shows it: a row of the first page, or a top caller.
struct shownuser {
    std::uint16_t number = 0;
    std::uint16_t times = 0;
    std::uint16_t priv = 0;
    bool deleted = false;
    std::int32_t up = 0, down = 0;
    std::optional<logon> last;
    std::string name, alias, city, keys;
};

// YYYY-MM-DD HH:MM of a logon, as the page's script shows it too.
std::string shownlogon(const std::optional<logon>& when) {
    if (!when) return "";
    const long minute = when->minute % 1440;
    std::string text = dateword(when->day) + " ";
    text += static_cast<char>('0' + minute / 600);
    text += static_cast<char>('0' + minute / 60 % 10);
    text += ':';
    text += static_cast<char>('0' + minute % 60 / 10);
    text += static_cast<char>('0' + minute % 10);
    return text;
}

// The level as the table shows it: its word and its stored number, or the number alone.
std::string shownlevel(std::uint16_t priv) {
    const std::string_view word = access(priv);
    return word.empty() ? numberword(priv) : std::string(word) + " (" + numberword(priv) + ")";
}

// The users' table's columns, as the page's head row shows them: their titles, the page's column
// each shows, and whether it holds numbers.
struct tablecolumn {
    std::string_view title;
    std::string_view column;
    bool numeric;
};
constexpr std::array<tablecolumn, 10> tablecolumns = {{{"Number", "number", true},
                                                       {"Name", "name", false},
                                                       {"Alias", "alias", false},
                                                       {"City", "city", false},
                                                       {"Calls", "times", true},
                                                       {"Level", "priv_level", true},
                                                       {"Last logon", "ludate", false},
                                                       {"Keys", "keys", false},
                                                       {"Uploads", "up", true},
                                                       {"Downloads", "down", true}}};

std::string cell(std::string_view text, bool numeric) {
    return (numeric ? "<td class=\"n\">" : "<td>") + htmltext(text) + "</td>";
}

// The mark the table's name of a user the board deleted bears.
constexpr std::string_view deletedmark = " (deleted)";

std::string tablerow(const shownuser& u) {
    return "<tr>" + cell(numberword(u.number), true) +
           cell(u.deleted ? u.name + std::string(deletedmark) : u.name, false) + cell(u.alias, false) +
           cell(u.city, false) + cell(numberword(u.times), true) + cell(shownlevel(u.priv), true) +
           cell(shownlogon(u.last), false) + cell(u.keys, false) + cell(numberword(u.up), true) +
           cell(numberword(u.down), true) + "</tr>";
}

const char* monthnames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A chart of bars across, as a table of a row a bar: its label, and its value beside a bar as
// wide as its share of the largest (a class of the page's style, w0 to w100, since the page's
// policy takes no style of an element's own).
std::string barchart(std::string_view id, std::string_view title,
                     const std::vector<std::pair<std::string, long>>& bars) {
    long most = 1;
    for (const auto& bar : bars) most = std::max(most, bar.second);
    std::string html = "<figure id=\"" + std::string(id) + "\"><figcaption id=\"" + std::string(id) + "-title\">" +
                       htmltext(title) + "</figcaption><table class=\"chart\" aria-labelledby=\"" + std::string(id) +
                       "-title\"><tbody>";
    for (const auto& [label, value] : bars) {
        const long width = value == 0 ? 0 : std::max(1L, value * 100 / most);
        html += "<tr data-label=\"" + htmltext(label) + "\" data-value=\"" + numberword(value) +
                "\"><th scope=\"row\">" + htmltext(label) + "</th><td><span class=\"track\"><span class=\"bar w" +
                numberword(width) + "\"></span></span> " + numberword(value) + "</td></tr>";
    }
    return html + "</tbody></table></figure>\n";
}

std::string figure(std::string_view id, std::string_view label, const std::string& value) {
    return "<li id=\"figure-" + std::string(id) + "\"><b>" + htmltext(value) + "</b> " + htmltext(label) + "</li>";
}

}  // namespace

// What the page counts as the users go by: bounded by the calendar and the levels a record can
// hold, not by the users.
struct htmlrun::boardcounts {
    std::string nonce;
    long users = 0;
    long lastnumber = -1;  // the user number of the last row of the data
    long deleted = 0;
    logondays days;
    pagedcounts<65536> levels;        // by stored level
    std::array<long, 6> callbands{};  // 0, 1, 2-9, 10-99, 100-999, 1000 and more
    // By each byte of the key set and its value: four counts a user, spread over the keys at the
    // end.
    std::array<std::array<std::uint32_t, 256>, 4> keybytes{};
    ranking<shownuser> top{10};    // the ten with the most calls a caller may see, most first
    std::vector<shownuser> first;  // the first page's users
};

namespace {

// The user as the table shows it.
shownuser shown(std::uint16_t number, const storeduser& user) {
    shownuser u;
    u.number = number;
    u.times = user.times();
    u.priv = user.priv();
    u.deleted = user.delflag() != 0;
    u.up = user.up();
    u.down = user.down();
    u.last = logonof(user.ludate());
    u.name = glyphtext(user.name().view());
    u.alias = glyphtext(user.alias().view());
    u.city = glyphtext(user.city().view());
    u.keys = std::string(heldkeys(user.keyset()).view());
    return u;
}

}  // namespace

std::string html::htmltext(std::string_view text) {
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

htmlrun::htmlrun(textfile& file, const exportstyle&) : file_(&file), counts_(std::make_unique<boardcounts>()) {
    file.uselineend("\n");
    counts_->nonce = randomhex(32);
    const std::string& nonce = counts_->nonce;
    file.writeln("<!DOCTYPE html>");
    file.writeln("<html lang=\"en\"><head><meta charset=\"utf-8\">");
    // Nothing runs or loads but the page's own script and style, which carry this run's nonce.
    file.writeln("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'nonce-", nonce,
                 "'; style-src 'nonce-", nonce, "'; img-src 'none'; base-uri 'none'; form-action 'none'\">");
    file.writeln("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    file.writeln("<meta name=\"color-scheme\" content=\"light dark\">");
    file.writeln("<title>The board's users</title>");
    std::string widths;
    for (int w = 0; w <= 100; ++w) widths += ".w" + numberword(w) + "{width:" + numberword(w) + "%}";
    file.writeln("<style nonce=\"", nonce, "\">", html::pagestyle, widths, "</style></head>");
    file.writeln("<body><main><h1>The board's users</h1>");
    // The users' data: a line of what the script needs to read the rest (the columns' names, the
    // levels' words and where the logons' minutes count from), then a line a user.
    std::string names;
    for (const column& c : pagecolumns) names.append(names.empty() ? "\"" : ",\"").append(c.name).append("\"");
    static_assert(std::ranges::all_of(accessref, [](std::string_view word) {
        return std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; });
    }));  // each a JSON string as it stands
    std::string words;
    for (int level = accessmin; level <= accessmax; ++level) {
        const auto stored = static_cast<std::uint16_t>(level);
        if (access(stored).empty()) continue;
        words.append(words.empty() ? "\"" : ",\"").append(numberword(stored)).append("\":\"");
        words.append(access(stored)).append("\"");
    }
    file.writeln("<script type=\"text/plain\" id=\"userdata\">{\"columns\":[", names, "],\"levels\":{", words,
                 "},\"logonsfrom\":", numberword(firstdosminute), "}");
}

htmlrun::~htmlrun() = default;

void htmlrun::row(std::uint16_t usernumber, const storeduser& user) {
    boardcounts& counts = *counts_;
    const std::optional<logon> last = logonof(user.ludate());
    file_->buildline<pagerowroom>([&](std::span<char, pagerowroom> line) {
        return writepageline(usernumber, user, counts.lastnumber, last, line);
    });
    counts.lastnumber = usernumber;
    ++counts.users;
    if (user.delflag() != 0) ++counts.deleted;
    const std::uint16_t times = user.times();
    if (last) counts.days.add(last->day);
    const std::size_t band = times == 0 ? 0 : times == 1 ? 1 : times < 10 ? 2 : times < 100 ? 3 : times < 1000 ? 4 : 5;
    ++counts.callbands[band];
    counts.levels.add(user.priv());
    const std::span<const std::uint8_t, 4> keyset = user.keyset();
    for (std::size_t i = 0; i < keyset.size(); ++i) ++counts.keybytes[i][keyset[i]];
    if (counts.first.size() < html::firstrows) counts.first.push_back(shown(usernumber, user));
    // Whether a caller may see the user is asked only of a user who would take a place.
    if (counts.top.ranks(times, usernumber) && shownincallerslists(user))
        counts.top.add(times, usernumber, [&] { return shown(usernumber, user); });
}

void htmlrun::finish() {
    textfile& file = *file_;
    const boardcounts& counts = *counts_;
    file.writeln("</script>");

    const bool dated = counts.days.any();
    const long oldest = dated ? counts.days.oldest() : -1;
    const long newest = dated ? counts.days.newest() : -1;
    const auto activesince = [&](long days) { return counts.days.activein(days); };
    file.writeln("<ul class=\"figures\">", figure("users", "users", numberword(counts.users)),
                 figure("deleted", "marked deleted", numberword(counts.deleted)),
                 figure("active30", "active in the 30 days to the newest logon", numberword(activesince(30))),
                 figure("active90", "in 90 days", numberword(activesince(90))),
                 figure("active365", "in 365 days", numberword(activesince(365))),
                 figure("newest", "the newest logon", dated ? dateword(newest) : "none"),
                 figure("oldest", "the oldest logon", dated ? dateword(oldest) : "none"), "</ul>");
    file.writeln("<p>Active users are counted back from the newest last logon in the file, ",
                 dated ? dateword(newest) : std::string("none"), ", since the board's clock and today may differ.</p>");

    // Logons by month, or by year for a board of more than three years of them.
    std::vector<std::pair<std::string, long>> logons;
    if (dated) {
        const auto monthof = [](long day) {
            const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
            return static_cast<long>(static_cast<int>(date.year())) * 12 + static_cast<long>(unsigned{date.month()}) -
                   1;
        };
        const long firstmonth = monthof(oldest), lastmonth = monthof(newest);
        std::vector<long> months(static_cast<std::size_t>(lastmonth - firstmonth + 1));
        for (const std::uint32_t counted : counts.days.counted()) {
            const long day = static_cast<long>(counted) + firstdosday;
            months[static_cast<std::size_t>(monthof(day) - firstmonth)] += counts.days.on(day);
        }
        if (lastmonth - firstmonth < 36) {
            for (long m = firstmonth; m <= lastmonth; ++m)
                logons.emplace_back(std::string(monthnames[m % 12]) + " " + numberword(m / 12),
                                    months[static_cast<std::size_t>(m - firstmonth)]);
        } else {
            for (long y = firstmonth / 12; y <= lastmonth / 12; ++y) {
                long n = 0;
                for (long m = std::max(firstmonth, y * 12); m <= std::min(lastmonth, y * 12 + 11); ++m)
                    n += months[static_cast<std::size_t>(m - firstmonth)];
                logons.emplace_back(numberword(y), n);
            }
        }
    }
    static const char* bandnames[] = {"0", "1", "2-9", "10-99", "100-999", "1000 and more"};
    std::vector<std::pair<std::string, long>> calls, levels, keys;
    for (std::size_t b = 0; b < counts.callbands.size(); ++b) calls.emplace_back(bandnames[b], counts.callbands[b]);
    // The most common levels, in the order the board ranks them (a stored 65534 is TWIT, -2), and
    // the rest together.
    std::vector<std::uint16_t> held(counts.levels.keys().begin(), counts.levels.keys().end());
    std::sort(held.begin(), held.end());
    std::stable_sort(held.begin(), held.end(),
                     [&](std::uint16_t a, std::uint16_t b) { return counts.levels[a] > counts.levels[b]; });
    const std::size_t charted = std::min(held.size(), html::chartedlevels);
    long others = 0;
    for (std::size_t i = charted; i < held.size(); ++i) others += static_cast<long>(counts.levels[held[i]]);
    held.resize(charted);
    std::sort(held.begin(), held.end(), [](std::uint16_t a, std::uint16_t b) {
        return static_cast<std::int16_t>(a) < static_cast<std::int16_t>(b);
    });
    for (std::uint16_t level : held) {
        const std::string_view word = access(level);
        levels.emplace_back(word.empty() ? numberword(level) : numberword(level) + " " + std::string(word),
                            counts.levels[level]);
    }
    if (others > 0) levels.emplace_back("other levels", others);
    std::array<long, keyletters.size()> holders{};
    for (std::size_t group = 0; group < counts.keybytes.size(); ++group) {
        for (std::size_t value = 1; value < 256; ++value) {
            const auto users = static_cast<long>(counts.keybytes[group][value]);
            if (users == 0) continue;
            for (std::size_t bit = 0; bit < 8; ++bit)
                if ((value >> bit) & 1) holders[8 * group + bit] += users;
        }
    }
    for (std::size_t k = 0; k < keyletters.size(); ++k) keys.emplace_back(std::string(1, keyletters[k]), holders[k]);
    file.writeln("<h2>Charts</h2><div class=\"charts\">");
    file.writeln(barchart("bylogon", "Users by last logon", logons));
    file.writeln(barchart("bycalls", "Users by calls made", calls));
    file.writeln(barchart("bylevel", "Users by security level", levels));
    file.writeln(barchart("bykey", "Users holding each key", keys));
    file.writeln("</div>");

    file.writeln("<h2 id=\"top-title\">Top callers</h2><div class=\"scroll\" tabindex=\"0\" role=\"region\" ",
                 "aria-labelledby=\"top-title\"><table id=\"top\"><thead><tr><th scope=\"col\" class=\"n\">Number</th>",
                 "<th scope=\"col\">Name</th><th scope=\"col\">City</th><th scope=\"col\" class=\"n\">Calls</th>",
                 "<th scope=\"col\">Last logon</th></tr></thead><tbody>");
    for (const auto& placed : counts.top.places()) {
        const shownuser& c = placed.entry;
        file.writeln("<tr>", cell(numberword(c.number), true), cell(c.name, false), cell(c.city, false),
                     cell(numberword(c.times), true), cell(shownlogon(c.last), false), "</tr>");
    }
    file.writeln("</tbody></table></div>");

    file.writeln("<h2 id=\"all-title\">All users</h2><div class=\"controls\"><label>Filter by name, alias or city ",
                 "<input id=\"filter\" type=\"search\"></label><button id=\"previous\" type=\"button\">Previous",
                 "</button><button id=\"next\" type=\"button\">Next</button><span id=\"shown\" aria-live=\"polite\">",
                 counts.users ? "users 1 to " + numberword(static_cast<long long>(counts.first.size())) + " of " +
                                    numberword(counts.users)
                              : std::string("no user of 0"),
                 "</span></div>");
    // Each title twice: on its sort button, and as data-title, which the print style shows in
    // the button's place, since a browser repeats on each printed page no table head that holds
    // a button.
    std::string head = "<tr>";
    for (std::size_t c = 0; c < tablecolumns.size(); ++c) {
        head += std::string("<th scope=\"col\"") + (tablecolumns[c].numeric ? " class=\"n\"" : "") + " data-column=\"" +
                std::string(tablecolumns[c].column) + "\" data-title=\"" + std::string(tablecolumns[c].title) +
                "\" aria-sort=\"" + (c == 0 ? "ascending" : "none") + "\"><button type=\"button\">" +
                std::string(tablecolumns[c].title) + "</button></th>";
    }
    file.writeln("<div class=\"scroll\" role=\"region\" aria-labelledby=\"all-title\"><table id=\"table\">",
                 "<thead id=\"head\">", head, "</tr></thead><tbody id=\"rows\">");
    for (const shownuser& u : counts.first) file.writeln(tablerow(u));
    file.writeln("</tbody></table></div><p id=\"printed\"></p></main>");
    file.writeln("<script nonce=\"", counts.nonce, "\">", html::pagescript, "</script></body></html>");
}

}  // namespace vorn
