/*
 * Formats figures and days as text, filters users for callers' lists, and totals logons over a
 * window ending at the newest one counted, not today.
 */
#include "dravik/formats/boardfigures.h"

#include "base/decimal.h"
#include "vornaccess/vornaccess.h"
#include "vornmisc/vornmisc.h"

namespace vorn {

std::string numberword(long long value) {
    return std::string(std::string_view(decimal(static_cast<std::int64_t>(value))));
}

std::string dateword(long days) { return std::string(isodateofday(days).view()); }

bool shownincallerslists(const storeduser& user) {
    const std::uint16_t level = user.priv();
    return user.delflag() == 0 && level != twitlevel && level != hiddenlevel &&
           user.name().view().find_first_not_of(' ') != std::string_view::npos;
}

long logondays::activein(long days) const {
    // newest() and oldest() dereference an element of the counted days, so an empty set must
    // return first.
    if (!any()) return 0;
    const long last = newest();
    long active = 0;
    // Starting no earlier than the oldest day bounds the loop however large days is; with last
    // 3700, oldest 3600 and days 30 it runs 3671 to 3700.
    for (long d = std::max(oldest(), last - days + 1); d <= last; ++d) active += on(d);
    return active;
}

}  // namespace vorn
