#include "common/userfileuse.h"

#include "vornuser/vornuser.h"

namespace vorn {

void startuserfile(const runsettings& run) {
    vornuserstartup();
    useuserfile(run.userfile);
}

void stoporwarnunopened(const runsettings& run) {
    const std::error_code error = userfileopenerror();
    if (!error) return;
    if (run.userfile) throwioerror(error, ioop::open_existing, {at::user_file, at::open}, run.userfile);
    if (run.diag) run.diag->say(userfilepath(), error);
}

}  // namespace vorn
