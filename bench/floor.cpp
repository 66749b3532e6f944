// The floors the tools are measured against: the same bytes written, with no decoding and no
// formatting. It reads the typed answer, then, by mode:
//   record  opens USER.BBS, takes the stride from record 0 and reads every record at its
//           offset with one pread each (the system calls of a reader without a buffer);
//   block   reads whole records 64 KiB at a time;
//   stable  the same, each block read twice, with a wait for a write under way between the
//           reads (where the file system gives one) and the two compared: the least a reader
//           must do to promise that no record it hands on was half written;
//   limit   reads the file through 64 KiB at a time, with no notion of records;
//   durable reads as stable does, and writes the export as a durable replacement must: to a new
//           file in the export's folder, flushed to the disk, renamed over FILE.CSV, and the
//           folder flushed.
// It writes one buffered line per reported user to the console and, when exporting, to
// USER.CSV (FILE.CSV in durable mode). Line lengths come from the totals the tool wrote, spread evenly over the users,
// so the bytes written are the same.
//
// usage: floor record|block|stable|limit|durable <scanned> <reported> <console bytes> <csv bytes, or -1>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t buffersize = 64 * 1024;

struct output {
    int fd;
    char buffer[buffersize];
    std::size_t used = 0;
    std::uint64_t written = 0;

    void flush() {
        if (used && ::write(fd, buffer, used) != static_cast<ssize_t>(used)) std::exit(1);
        used = 0;
    }
    void line(std::uint64_t length) {
        while (length > 0) {
            if (used == buffersize) flush();
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffersize - used));
            std::memset(buffer + used, 'x', piece);
            used += piece;
            written += piece;
            length -= piece;
        }
    }
};

output console{1, {}};
output csv{-1, {}};

struct totals {
    std::uint64_t scanned, reported, consolebytes;
    long long csvbytes;
};

// The length of line i of n lines that together hold total bytes.
std::uint64_t share(std::uint64_t total, std::uint64_t i, std::uint64_t n) {
    return total * (i + 1) / n - total * i / n;
}

// Writes the lines of user n, when the even spread of reported users gives it one.
void userlines(const totals& t, std::uint64_t n) {
    if (t.scanned == 0) return;
    const std::uint64_t before = t.reported * n / t.scanned, after = t.reported * (n + 1) / t.scanned;
    if (after == before) return;
    const std::uint64_t lines = t.reported ? t.reported : 1;
    console.line(share(t.consolebytes - 15, before, lines));
    if (t.csvbytes >= 0) csv.line(share(static_cast<std::uint64_t>(t.csvbytes) - 245, before, lines));
}

// The stride of the file in bytes, from record 0, or 0 when it cannot be read.
std::uint64_t recordlength(int fd) {
    std::uint8_t head[162];
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return 0;
    return 20 * std::uint64_t{head[161] ? head[161] : 9u};
}

std::uint64_t readrecords(int fd, const totals& t) {
    const std::uint64_t length = recordlength(fd);
    if (length == 0) return 0;
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, 240));
    std::uint8_t record[240];
    std::uint64_t users = 0;
    for (; users < 65536; ++users) {
        if (::pread(fd, record, wanted, static_cast<off_t>(users * length)) != static_cast<ssize_t>(wanted)) break;
        userlines(t, users);
    }
    return users;
}

std::uint64_t readblocks(int fd, const totals& t, bool twice) {
    const std::uint64_t length = recordlength(fd);
    if (length == 0) return 0;
    const std::uint64_t wanted = std::min<std::uint64_t>(length, 240);
    const std::uint64_t perblock = buffersize / length;
    static std::uint8_t block[buffersize], check[buffersize];
    std::uint64_t users = 0;
    while (users < 65536) {
        const auto at = static_cast<off_t>(users * length);
        const ssize_t got = ::pread(fd, block, perblock * length, at);
        if (got < 0) break;
        if (twice) {
            (void)::lseek(fd, 0, SEEK_DATA);  // waits for a write under way on ext4 and tmpfs
            if (::pread(fd, check, perblock * length, at) != got ||
                std::memcmp(block, check, static_cast<std::size_t>(got)) != 0)
                break;
        }
        std::uint64_t whole = 0;
        while (whole < perblock && whole * length + wanted <= static_cast<std::uint64_t>(got)) ++whole;
        if (whole == 0) break;
        for (std::uint64_t i = 0; i < whole && users < 65536; ++i) userlines(t, users++);
    }
    return users;
}

std::uint64_t readthrough(int fd, const totals& t) {
    static std::uint8_t block[buffersize];
    while (::read(fd, block, sizeof block) > 0) {
    }
    console.line(t.consolebytes - 15);
    if (t.csvbytes >= 0) csv.line(static_cast<std::uint64_t>(t.csvbytes) - 245);
    return t.scanned;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    const std::string_view mode = argv[1];
    const totals t{std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10),
                   std::strtoull(argv[4], nullptr, 10), std::strtoll(argv[5], nullptr, 10)};

    console.line(15);  // the prompt
    console.flush();
    char answer[256];
    if (::read(0, answer, sizeof answer) < 0) return 1;

    const bool durable = mode == "durable";
    if (t.csvbytes >= 0) {
        csv.fd =
            ::open(durable ? "FILE.CSV.floor-partial" : "USER.CSV", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (csv.fd < 0) return 1;
        csv.line(245);  // the header
    }
    std::uint64_t users = 0;
    const int userfile = ::open("USER.BBS", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (userfile >= 0) {
        users = mode == "record"              ? readrecords(userfile, t)
                : mode == "block"             ? readblocks(userfile, t, false)
                : mode == "stable" || durable ? readblocks(userfile, t, true)
                                              : readthrough(userfile, t);
        ::close(userfile);
    }
    // The lines that are not per user (counts) make up the rest of the totals.
    console.line(t.consolebytes > console.written ? t.consolebytes - console.written : 0);
    if (t.csvbytes >= 0) {
        csv.line(static_cast<std::uint64_t>(t.csvbytes) > csv.written
                     ? static_cast<std::uint64_t>(t.csvbytes) - csv.written
                     : 0);
        csv.flush();
        if (durable && ::fsync(csv.fd) != 0) return 1;
        ::close(csv.fd);
        if (durable) {
            if (std::rename("FILE.CSV.floor-partial", "FILE.CSV") != 0) return 1;
            const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder < 0 || ::fsync(folder) != 0) return 1;
            ::close(folder);
        }
    }
    console.flush();
    return users == t.scanned ? 0 : 3;
}
