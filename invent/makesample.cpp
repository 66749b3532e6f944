// Writes the bundled sample user file: makesample <path of USER.BBS>.
#include <cstdio>

#include "invent/userbuild.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesample USER.BBS\n");
        return 2;
    }
    if (!vornbuild::writebytes(argv[1], vornbuild::buildfile(vornbuild::sampleusers(), 12))) {
        std::fprintf(stderr, "makesample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
