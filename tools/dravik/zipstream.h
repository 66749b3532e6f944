// A zip archive written straight into an export as it is made, as a workbook's members are: each
// member deflated by zlib (raw deflate at its fastest level) and followed by a data descriptor
// with its CRC-32 and sizes, so that no byte is written twice and a pipe takes the archive as a
// file does; the central directory at the end. Nothing is kept but the members' entries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/textfile.h"

namespace vorn {

class zipstream {
public:
    // The most members an archive holds, and the longest of their names.
    static constexpr std::size_t membermax = 12;
    static constexpr std::size_t namemax = 40;
    // The most bytes kept at the start of a member (keep).
    static constexpr std::size_t keptmax = 1024;

    // Writes into file, whose start is the archive's. Out of memory for the deflater, it stops
    // with the run-time error of a failed write (ENOMEM).
    explicit zipstream(textfile& file);
    ~zipstream();
    zipstream(const zipstream&) = delete;
    zipstream& operator=(const zipstream&) = delete;

    // Starts a member of that name; the last one must have ended.
    void begin(std::string_view name);
    // The member's first bytes, kept in a stored block of the deflated data, so that they can be
    // written over later (rewrite) while the member is open. Only before any write; returns
    // where they lie in the file.
    std::uint64_t keep(std::string_view bytes);
    // Deflates bytes into the member.
    void write(std::string_view bytes);
    // Writes bytes over as many kept bytes from offset at; false, with nothing changed, where the
    // file cannot be written at a place (a pipe): the kept bytes stay.
    bool rewrite(std::uint64_t at, std::string_view bytes);
    // Ends the member: the rest of its deflated data, and its data descriptor.
    void end();
    // Ends the archive with its central directory.
    void finish();

private:
    struct entry {
        std::array<char, namemax> name{};
        std::size_t namelength = 0;
        std::uint32_t crc = 0;
        std::uint32_t compressed = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;  // of its local header
    };

public:
    struct deflater;  // zlib's stream and the members' entries; one kept for the next archive

private:
    void drain(int flush);
    void put(std::string_view bytes);

    textfile* file_;
    std::unique_ptr<deflater> deflater_;  // and the members' entries, and the kept bytes
    std::size_t count_ = 0;
    bool open_ = false;
    // The member being written: where its data begins, where its kept bytes are and how many,
    // and the CRC-32 and size of what was deflated after them.
    std::uint64_t datastart_ = 0;
    std::uint64_t keptat_ = 0;
    std::size_t keptlength_ = 0;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace vorn
