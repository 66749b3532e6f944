#include "pellom/pellom.h"
#include "platform/program.h"

int main(int argc, char** argv) { return vorn::runconsoleprogram(argc, argv, vorn::pellominfo, vorn::pellom); }
