#include "sarnet/sarnet.h"
#include "frame/program.h"

int main(int argc, char** argv) { return vorn::runconsoleprogram(argc, argv, vorn::sarnetprogram); }
