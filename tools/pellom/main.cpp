/*
 * Runs pellomprogram on the command line and exits with the status that runconsoleprogram returns.
 */
#include "frame/program.h"
#include "pellom/pellom.h"

int main(int argc, char** argv) { return vorn::runconsoleprogram(argc, argv, vorn::pellomprogram); }
