/*
 * Passes the command line to runconsoleprogram, with a callback that calls dravik with
 * osoutputfiles().
 */
#include "dravik/dravik.h"
#include "platform/os.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    return vorn::runconsoleprogram(argc, argv, vorn::dravikinfo, [](vorn::console& con, const vorn::programrun& run) {
        return vorn::dravik(con, run, vorn::osoutputfiles());
    });
}
