#include "pellom/pellom.h"
#include "platform/program.h"

int main() { return vorn::runconsoleprogram(vorn::breakecho::caret, vorn::pellom); }
