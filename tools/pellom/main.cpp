#include "osfile.h"
#include "pellom.h"

int main() {
    vorn::startprocess();
    vorn::console con(vorn::standardinput(), vorn::standardoutput());
    return vorn::runprogram(con, vorn::breakecho::caret, [&] { return vorn::pellom(con); });
}
