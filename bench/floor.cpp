// The floor the tools are measured against: the same system calls a scan makes, with no
// decoding and no formatting. It reads the typed answer, opens USER.BBS, reads the stride from
// record 0, then reads every record at its offset with one pread each, and writes one buffered
// line per user of the console and, when exporting, of USER.CSV. Line lengths come from the
// totals the tool wrote, spread evenly over the users, so the bytes written are the same.
//
// usage: floor <scanned> <reported> <console bytes> <csv bytes, or -1 for no USER.CSV>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t buffersize = 64 * 1024;

struct output {
    int fd;
    char buffer[buffersize];
    std::size_t used = 0;

    void flush() {
        if (used && ::write(fd, buffer, used) != static_cast<ssize_t>(used)) std::exit(1);
        used = 0;
    }
    void line(std::size_t length) {
        if (used + length > buffersize) flush();
        if (length > buffersize) length = buffersize;
        std::memset(buffer + used, 'x', length);
        used += length;
        written += length;
    }
    std::uint64_t written = 0;
};

output console{1, {}};
output csv{-1, {}};

// The length of line i of n lines that together hold total bytes.
std::size_t share(std::uint64_t total, std::uint64_t i, std::uint64_t n) {
    return static_cast<std::size_t>(total * (i + 1) / n - total * i / n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::uint64_t scanned = std::strtoull(argv[1], nullptr, 10);
    const std::uint64_t reported = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t consolebytes = std::strtoull(argv[3], nullptr, 10);
    const long long csvbytes = std::strtoll(argv[4], nullptr, 10);

    console.line(15);  // the prompt
    console.flush();
    char answer[256];
    if (::read(0, answer, sizeof answer) < 0) return 1;

    if (csvbytes >= 0) {
        csv.fd = ::open("USER.CSV", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (csv.fd < 0) return 1;
        csv.line(245);  // the header
    }
    const int userfile = ::open("USER.BBS", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::uint8_t record[240];
    std::uint64_t users = 0;
    if (userfile >= 0 && ::pread(userfile, record, 162, 0) == 162) {
        const std::uint64_t stride = record[161] ? record[161] : 9;
        const std::size_t wanted = std::min<std::size_t>(20 * stride, 240);
        const std::uint64_t lines = reported ? reported : 1;
        for (std::uint64_t n = 0; n < 65536; ++n) {
            if (::pread(userfile, record, wanted, static_cast<off_t>(n * 20 * stride)) != static_cast<ssize_t>(wanted)) break;
            // Reported users spread evenly over the scanned ones.
            const std::uint64_t before = reported * n / scanned, after = reported * (n + 1) / scanned;
            if (after > before) {
                console.line(share(consolebytes - 15, before, lines));
                if (csvbytes >= 0) csv.line(share(static_cast<std::uint64_t>(csvbytes) - 245, before, lines));
            }
            ++users;
        }
        ::close(userfile);
    }
    // The lines that are not per user (header, counts) make up the rest of the totals.
    console.line(consolebytes > console.written ? consolebytes - console.written : 0);
    if (csvbytes >= 0) {
        csv.line(static_cast<std::uint64_t>(csvbytes) > csv.written ? static_cast<std::uint64_t>(csvbytes) - csv.written : 0);
        csv.flush();
        ::close(csv.fd);
    }
    console.flush();
    return users == scanned ? 0 : 3;
}
