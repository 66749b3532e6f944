#include "dravik/dravik.h"
#include "platform/os.h"
#include "platform/program.h"

int main() {
    return vorn::runconsoleprogram(vorn::breakecho::caret,
                                   [](vorn::console& con) { return vorn::dravik(con, vorn::osoutputfiles()); });
}
