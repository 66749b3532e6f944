#include "support/programs.h"

#include <stdexcept>

#include "dravik/dravik.h"
#include "pellom/pellom.h"
#include "sarnet/sarnet.h"
#include "support/memstreams.h"

namespace vorntest {

namespace {

const program table[] = {
    {"sarnet", SARNET_PATH, vorn::sarnetinfo, vorn::sarnet, "0\n", "0"},
    {"pellom", PELLOM_PATH, vorn::pellominfo, vorn::pellom, "\n", "all"},
    {"dravik", DRAVIK_PATH, vorn::dravikinfo, vorn::dravik, "\n", "all"},
};

}  // namespace

const program& sarnet = table[0];
const program& pellom = table[1];
const program& dravik = table[2];

std::span<const program> programs() { return table; }

const program& programat(std::string_view path) {
    for (const program& p : programs())
        if (p.path == path) return p;
    throw std::invalid_argument("no such program");
}

int runinprocess(const program& which, vorn::insource& keyboard, vorn::outsink& screen, vorn::outputfiles& exports,
                 vorn::runsettings run) {
    testconsole t(keyboard, screen);
    run.exports = &exports;
    return vorn::runmainblock(
        t.con, which.info.echo, [&] { return which.body(t.con, run); }, run.diag);
}

}  // namespace vorntest
