// A zip archive written into a byte sink as it is made: each member deflated by zlib (raw deflate
// at its fastest level) and followed by a data descriptor with its CRC-32 and sizes, so that no
// byte is written twice and a pipe takes the archive as a file does; the central directory at the
// end. Nothing is kept but the members' entries. Pure: it reads and writes nothing but its sink,
// and every failure is an error returned, its sink's among them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>

namespace vorn {

// Where an archive goes: bytes appended one piece after another, and, where the sink can (a
// file), bytes written over at an earlier place.
class zipsink {
public:
    virtual ~zipsink() = default;
    [[nodiscard]] virtual std::error_code write(std::string_view bytes) = 0;
    // The bytes taken so far: where the next write goes.
    [[nodiscard]] virtual std::uint64_t written() const = 0;
    // Writes bytes over those taken at offset; std::errc::not_supported where the sink cannot (a
    // pipe), with nothing changed.
    [[nodiscard]] virtual std::error_code rewrite(std::uint64_t offset, std::string_view bytes) = 0;
};

// The writer's own refusals: calls out of their order, or an archive past the format's limits.
enum class ziperror {
    out_of_order = 1,  // a member begun while one is open, written or ended while none is, ...
    too_many_members,  // more than zipwriter::membermax
    name_too_long,     // a member's name past zipwriter::namemax
    kept_too_long,     // more kept bytes than zipwriter::keptmax, or kept after a write
    not_kept,          // a rewrite outside the kept bytes
    too_large,         // a member or the archive past the format's 4 GiB
};
const std::error_category& zipcategory();
inline std::error_code make_error_code(ziperror e) { return {static_cast<int>(e), zipcategory()}; }

class zipwriter {
public:
    // The most members an archive holds, and the longest of their names.
    static constexpr std::size_t membermax = 12;
    static constexpr std::size_t namemax = 40;
    // The most bytes kept at the start of a member (keep).
    static constexpr std::size_t keptmax = 1024;

    // Writes into sink, whose start is the archive's. The deflater is made with the first member
    // (std::errc::not_enough_memory where it cannot be).
    explicit zipwriter(zipsink& sink);
    ~zipwriter();
    zipwriter(const zipwriter&) = delete;
    zipwriter& operator=(const zipwriter&) = delete;

    // Starts a member of that name; the last one must have ended.
    [[nodiscard]] std::error_code begin(std::string_view name);
    // The member's first bytes, kept in a stored block of the deflated data, so that they can be
    // written over later (rewrite) while the member is open. Only before any write; at is where
    // they lie in the sink.
    [[nodiscard]] std::error_code keep(std::string_view bytes, std::uint64_t& at);
    // Deflates bytes into the member.
    [[nodiscard]] std::error_code write(std::string_view bytes);
    // Writes bytes over as many kept bytes from offset at; std::errc::not_supported, with nothing
    // changed, where the sink cannot write at a place: the kept bytes stay.
    [[nodiscard]] std::error_code rewrite(std::uint64_t at, std::string_view bytes);
    // Ends the member: the rest of its deflated data, and its data descriptor.
    [[nodiscard]] std::error_code end();
    // Ends the archive with its central directory.
    [[nodiscard]] std::error_code finish();

    struct deflater;  // zlib's stream, the members' entries and the kept bytes; one kept a process

private:
    struct entry {
        std::array<char, namemax> name{};
        std::size_t namelength = 0;
        std::uint32_t crc = 0;
        std::uint32_t compressed = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;  // of its local header
    };

    [[nodiscard]] std::error_code drain(int flush);
    [[nodiscard]] std::error_code ready();

    zipsink* sink_;
    std::unique_ptr<deflater> deflater_;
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

template <>
struct std::is_error_code_enum<vorn::ziperror> : std::true_type {};
