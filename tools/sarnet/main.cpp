#include "osfile.h"
#include "sarnet.h"

int main() {
    vorn::startprocess();
    vorn::console con(vorn::standardinput(), vorn::standardoutput());
    return vorn::runprogram(con, vorn::breakecho::silent, [&] { return vorn::sarnet(con); });
}
