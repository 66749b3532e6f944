// Writes the bundled sample user file: makesample <path of USER.BBS>.
#include <cstdio>

#include "invent/invent.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesample USER.BBS\n");
        return 2;
    }
    if (!invent::writebytes(argv[1], invent::buildfile(invent::sampleusers(), 12))) {
        std::fprintf(stderr, "makesample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
