#include "platform/program.h"
#include "sarnet/sarnet.h"

int main() { return vorn::runconsoleprogram(vorn::breakecho::silent, vorn::sarnet); }
