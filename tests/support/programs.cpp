/*
 * Describes the three console programs in one table and runs their main blocks inside the calling
 * process. A caller takes an entry by name, by built path or by looping over programs(), then
 * hands it to runinprocess, which sets up a console on the caller's streams and lets the frame
 * call the entry's body. That body goes through withdefaults, where the shared settings become the
 * program's own type.
 */
#include "support/programs.h"

#include <stdexcept>

#include "dravik/dravik.h"
#include "pellom/pellom.h"
#include "sarnet/sarnet.h"
#include "support/memstreams.h"

namespace vorntest {

namespace {

// The main block with settings of the program's own type, its own options at their defaults.
template <typename Run>
int withdefaults(const vorn::programdef<Run>& def, vorn::console& con, const vorn::runsettings& settings) {
    Run run;
    // Assigns the shared base part alone, so the options Run adds keep their initial values when
    // checkline looks at them.
    static_cast<vorn::runsettings&>(run) = settings;
    vorn::usageproblem problem;
    if (!def.checkline(run, problem)) throw std::invalid_argument("a command line the program does not take");
    return def.body(con, run);
}

const program table[] = {
    {"sarnet", SARNET_PATH, vorn::sarnetprogram.info,
     [](std::span<const char* const> args) { return vorn::runconsoleprogram(args, vorn::sarnetprogram); },
     [](vorn::console& con, const vorn::runsettings& run) { return withdefaults(vorn::sarnetprogram, con, run); },
     "0\n", "0"},
    {"pellom", PELLOM_PATH, vorn::pellomprogram.info,
     [](std::span<const char* const> args) { return vorn::runconsoleprogram(args, vorn::pellomprogram); },
     [](vorn::console& con, const vorn::runsettings& run) { return withdefaults(vorn::pellomprogram, con, run); }, "\n",
     "all"},
    {"dravik", DRAVIK_PATH, vorn::dravikprogram.info,
     [](std::span<const char* const> args) { return vorn::runconsoleprogram(args, vorn::dravikprogram); },
     [](vorn::console& con, const vorn::runsettings& run) { return withdefaults(vorn::dravikprogram, con, run); }, "\n",
     "all"},
};

}  // namespace

// Bound by position: reordering the table would make these names refer to other programs.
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
    // run is a copy, so the caller's settings keep their own exports pointer.
    run.exports = &exports;
    return vorn::runmainblock(
        t.con, which.info.echo, [&] { return which.body(t.con, run); }, run.diag);
}

}  // namespace vorntest
