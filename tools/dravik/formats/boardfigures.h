// The board's figures and lists as the page and the bulletin show them to people: the users
// counted by the day of their last logon (the newest and the oldest, those active in the days to
// the newest), users ranked by a figure, and a number or a day in words.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "dravik/formats/pagedcounts.h"
#include "vornuser/storeduser.h"

namespace vorn {

// 1980-01-01, the first day a DOS date can name, in days since 1970-01-01; and how many days
// from it such a date can name.
inline constexpr long firstdosday = 3652;
inline constexpr std::size_t dosdays = std::size_t{128} * 366;

// A count or a number as people read it: its decimal digits.
std::string numberword(long long value);
// YYYY-MM-DD of a day, in days since 1970-01-01.
std::string dateword(long days);

// Whether a list the board's callers see may show the user: one the board has not deleted
// (deletion flag word 0), not locked out (level TWIT, -2) or hidden (level HIDDEN, 11), and with a
// name that is more than blanks. A board never shows its callers any other.
bool shownincallerslists(const storeduser& user);

// Users counted by the day of their last logon: bounded by the calendar, not by the users.
class logondays {
public:
    // Counts a last logon on day (days since 1970-01-01, from firstdosday on).
    void add(long day) { days_.add(static_cast<std::size_t>(day - firstdosday)); }
    bool any() const { return !days_.keys().empty(); }
    // The newest and the oldest day of a logon; only where there is any.
    long newest() const { return firstdosday + static_cast<long>(*std::ranges::max_element(days_.keys())); }
    long oldest() const { return firstdosday + static_cast<long>(*std::ranges::min_element(days_.keys())); }
    // The users whose last logon is on day.
    long on(long day) const {
        return day < firstdosday ? 0 : static_cast<long>(days_[static_cast<std::size_t>(day - firstdosday)]);
    }
    // The users whose last logon falls in the days days up to the newest, the newest among them.
    long activein(long days) const;
    // The days counted, from firstdosday, each once, in the order each first came.
    const std::vector<std::uint32_t>& counted() const { return days_.keys(); }

private:
    pagedcounts<dosdays> days_;
};

// The users with the highest figure, highest first, a tie going to the lower user number: as
// many as there are places.
template <typename Entry>
class ranking {
public:
    struct place {
        std::int64_t figure;
        std::uint16_t number;
        Entry entry;
    };

    explicit ranking(std::size_t places) : places_(places) {}

    // Whether a user of this figure and number takes a place now.
    bool ranks(std::int64_t figure, std::uint16_t number) const {
        return list_.size() < places_ || before(figure, number, list_.back());
    }
    // Places the user, its entry as make() makes it, where its figure ranks it.
    template <typename Make>
    void add(std::int64_t figure, std::uint16_t number, Make make) {
        if (!ranks(figure, number)) return;
        const auto at =
            std::find_if(list_.begin(), list_.end(), [&](const place& p) { return before(figure, number, p); });
        list_.insert(at, place{figure, number, make()});
        if (list_.size() > places_) list_.pop_back();
    }
    const std::deque<place>& places() const { return list_; }

private:
    static bool before(std::int64_t figure, std::uint16_t number, const place& p) {
        return figure != p.figure ? figure > p.figure : number < p.number;
    }

    std::size_t places_;
    std::deque<place> list_;  // a deque: a new first place, as every user of the newest is, costs no move
};

}  // namespace vorn
