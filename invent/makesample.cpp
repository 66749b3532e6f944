// Writes a user file of invented users: makesample USER.BBS [USERS]. Without USERS, the bundled
// sample's 20 users; with it, that many (1 to 65536), for a test board of any size.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "invent/invent.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: makesample USER.BBS [USERS]\n");
        return 2;
    }
    std::string file;
    if (argc == 2) {
        file = invent::buildfile(invent::sampleusers(), 12);
    } else {
        char* end = nullptr;
        const unsigned long users = std::strtoul(argv[2], &end, 10);
        if (*argv[2] == '\0' || *end != '\0' || users < 1 || users > 65536) {
            std::fprintf(stderr, "makesample: USERS is a number from 1 to 65536\n");
            return 2;
        }
        file = invent::inventedfile(static_cast<std::uint32_t>(users));
    }
    if (!invent::writebytes(argv[1], file)) {
        std::fprintf(stderr, "makesample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
