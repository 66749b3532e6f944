// The floor the spreadsheet export is measured against: the same bytes of XML deflated as the
// export deflates them, and nothing else. It reads the typed answer, then each member of the
// workbook as it reads unzipped (files made once from the export's own workbook), 64 KiB at a
// time, and deflates it (raw deflate, the fastest level, as the export's members) with its
// CRC-32 beside, writing what comes out to standard output.
//
// usage: xlsxfloor MEMBER...
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "zlib.h"

namespace {

constexpr std::size_t buffersize = 64 * 1024;

unsigned char input[buffersize];
unsigned char output[buffersize];

void writeall(const unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(1, bytes, count);
        if (n <= 0) std::exit(1);
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

// Deflates the stream's input as far as flush lets it, writing out what it makes.
void drain(z_stream& stream, int flush) {
    do {
        stream.next_out = output;
        stream.avail_out = sizeof output;
        if (deflate(&stream, flush) == Z_STREAM_ERROR) std::exit(1);
        writeall(output, sizeof output - stream.avail_out);
    } while (stream.avail_out == 0);
}

void deflatefile(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::exit(1);
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::exit(1);
    uLong crc = crc32(0, nullptr, 0);
    for (;;) {
        const ssize_t got = ::read(fd, input, sizeof input);
        if (got < 0) std::exit(1);
        if (got == 0) break;
        crc = crc32(crc, input, static_cast<uInt>(got));
        stream.next_in = input;
        stream.avail_in = static_cast<uInt>(got);
        drain(stream, Z_NO_FLUSH);
    }
    drain(stream, Z_FINISH);
    deflateEnd(&stream);
    ::close(fd);
    writeall(reinterpret_cast<const unsigned char*>(&crc), 4);
}

}  // namespace

int main(int argc, char** argv) {
    char answer[256];
    if (::read(0, answer, sizeof answer) < 0) return 1;
    for (int i = 1; i < argc; ++i) deflatefile(argv[i]);
    return 0;
}
