#include "dravik.h"
#include "osfile.h"

int main() {
    vorn::startprocess();
    vorn::console con(vorn::standardinput(), vorn::standardoutput());
    return vorn::runprogram(con, vorn::breakecho::caret,
                            [&] { return vorn::dravik(con, vorn::osoutputfiles()); });
}
