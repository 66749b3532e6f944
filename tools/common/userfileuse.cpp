/*
 * Starts the user file library and turns a failed open or read into either a run-time error, when
 * the run is unattended, or a message after which the caller goes on.
 */
#include "common/userfileuse.h"

#include "vornuser/vornuser.h"

namespace vorn {

void startuserfile(const runsettings& run) {
    vornuserstartup();
    useuserfile(run.userfile);
}

bool unattended(const runsettings& run) { return run.userfile || run.operand || run.answered; }

void stoporwarnunopened(const runsettings& run) {
    const openfailure failure = userfileopenerror();
    if (!failure.error) return;
    if (unattended(run))
        throwioerror(failure.error, failure.reading ? ioop::read : ioop::open_existing, {at::user_file, at::open},
                     userfilepath());
    if (run.diag) run.diag->say(userfilepath(), failure.error);
}

void stoporwarnunread(const runsettings& run, std::error_code fault) {
    if (!fault) return;
    // Tested before unattended, so an interrupted wait is not reported as a read error in either
    // kind of run.
    if (isinterrupted(fault)) throwinterruption();  // Ctrl-C or a request to end cut a wait short
    if (unattended(run)) throwioerror(fault, ioop::read, {at::user_file, at::read}, userfilepath());
    if (run.diag) run.diag->say(userfilepath(), fault);
}

}  // namespace vorn
