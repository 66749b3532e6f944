#include "zip/zipwriter.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace vorn {

namespace {

// The zip format's records (its APPNOTE): a local header before each member's data, a data
// descriptor after it, a central directory entry each, and the end record.
constexpr std::uint32_t localsignature = 0x04034b50;
constexpr std::uint32_t descriptorsignature = 0x08074b50;
constexpr std::uint32_t centralsignature = 0x02014b50;
constexpr std::uint32_t endsignature = 0x06054b50;
constexpr std::uint16_t versionneeded = 20;  // deflate
constexpr std::uint16_t descriptorflag = 0x0008;
constexpr std::uint16_t deflated = 8;
// Every member's time is the zip's earliest, 1980-01-01 00:00, so that the same bytes in give
// the same archive.
constexpr std::uint16_t dostime = 0;
constexpr std::uint16_t dosdate = (0 << 9) | (1 << 5) | 1;

// A raw deflate stream's stored block that is not its last: a header byte, then the length and
// its complement. The bytes of such a block stand in the archive as they are.
constexpr std::size_t storedheader = 5;

// A record of the format, its integers little-endian whatever the machine.
template <std::size_t N>
class record {
public:
    record& u16(std::uint16_t value) {
        bytes_[at_++] = static_cast<char>(value & 0xFF);
        bytes_[at_++] = static_cast<char>(value >> 8);
        return *this;
    }
    record& u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value & 0xFFFF));
        return u16(static_cast<std::uint16_t>(value >> 16));
    }
    std::string_view view() const { return {bytes_.data(), at_}; }

private:
    std::array<char, N> bytes_{};
    std::size_t at_ = 0;
};

// Offsets and sizes of the format are 32-bit: nothing, where a value passes them.
std::optional<std::uint32_t> narrow(std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::uint32_t crcof(std::uint32_t crc, std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

class ziperrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "vorn-zip"; }
    std::string message(int value) const override {
        switch (static_cast<ziperror>(value)) {
            case ziperror::out_of_order: return "a zip member written out of its order";
            case ziperror::too_many_members: return "more members than a workbook has";
            case ziperror::name_too_long: return "a zip member's name too long";
            case ziperror::kept_too_long: return "more bytes kept than a member keeps";
            case ziperror::not_kept: return "bytes written over that were not kept";
            case ziperror::too_large: return "past the zip format's 4 GiB";
        }
        return "unknown error";
    }
};

}  // namespace

const std::error_category& zipcategory() {
    static const ziperrors category;
    return category;
}

// zlib's stream, made once for the process and reset for each member, and what it has deflated
// until it goes into the sink.
struct zipwriter::deflater {
    deflater() = default;
    deflater(const deflater&) = delete;
    deflater& operator=(const deflater&) = delete;
    ~deflater() {
        if (ready) deflateEnd(&stream);
    }
    z_stream stream{};
    std::array<char, std::size_t{32} * 1024> out;
    bool ready = false;
    std::array<entry, membermax> entries;
    std::array<char, keptmax> kept{};
};

namespace {

// The deflater of the archive last written, kept for the next: making one sets up a few hundred
// KiB anew, which a process that writes many archives (a test, a fuzzer) need pay once.
std::unique_ptr<zipwriter::deflater>& sparedeflater() {
    static std::unique_ptr<zipwriter::deflater> spare;
    return spare;
}

}  // namespace

zipwriter::zipwriter(zipsink& sink) : sink_(&sink), deflater_(std::move(sparedeflater())) {}

zipwriter::~zipwriter() {
    if (deflater_ && deflater_->ready) sparedeflater() = std::move(deflater_);
}

std::error_code zipwriter::ready() {
    if (deflater_ && deflater_->ready) return {};
    if (!deflater_) deflater_ = std::make_unique<deflater>();
    // Raw deflate (no zlib header: the zip keeps its own CRC), the default window and memory.
    if (deflateInit2(&deflater_->stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::make_error_code(std::errc::not_enough_memory);
    deflater_->ready = true;
    return {};
}

std::error_code zipwriter::begin(std::string_view name) {
    if (open_) return ziperror::out_of_order;
    if (count_ == membermax) return ziperror::too_many_members;
    if (name.size() > namemax) return ziperror::name_too_long;
    if (std::error_code error = ready()) return error;
    const std::optional<std::uint32_t> offset = narrow(sink_->written());
    if (!offset) return ziperror::too_large;
    entry& e = deflater_->entries[count_];
    std::copy(name.begin(), name.end(), e.name.begin());
    e.namelength = name.size();
    e.offset = *offset;
    record<30> header;
    header.u32(localsignature).u16(versionneeded).u16(descriptorflag).u16(deflated).u16(dostime).u16(dosdate);
    header.u32(0).u32(0).u32(0);  // the CRC-32 and sizes follow the data
    header.u16(static_cast<std::uint16_t>(name.size())).u16(0);
    if (std::error_code error = sink_->write(header.view())) return error;
    if (std::error_code error = sink_->write(name)) return error;
    if (deflateReset(&deflater_->stream) != Z_OK) return std::make_error_code(std::errc::io_error);
    open_ = true;
    datastart_ = sink_->written();
    keptlength_ = 0;
    crc_ = 0;
    size_ = 0;
    return {};
}

std::error_code zipwriter::keep(std::string_view bytes, std::uint64_t& at) {
    if (!open_) return ziperror::out_of_order;
    if (size_ != 0 || keptlength_ != 0 || bytes.size() > keptmax) return ziperror::kept_too_long;
    // Header byte 0: a stored block, not the last; then the length and its complement.
    const auto length = static_cast<std::uint16_t>(bytes.size());
    std::array<char, storedheader> block{};
    block[1] = static_cast<char>(length & 0xFF);
    block[2] = static_cast<char>(length >> 8);
    block[3] = static_cast<char>(~length & 0xFF);
    block[4] = static_cast<char>((~length >> 8) & 0xFF);
    if (std::error_code error = sink_->write({block.data(), block.size()})) return error;
    keptat_ = sink_->written();
    if (std::error_code error = sink_->write(bytes)) return error;
    std::copy(bytes.begin(), bytes.end(), deflater_->kept.begin());
    keptlength_ = bytes.size();
    at = keptat_;
    return {};
}

std::error_code zipwriter::write(std::string_view bytes) {
    if (!open_) return ziperror::out_of_order;
    crc_ = crcof(crc_, bytes);
    size_ += bytes.size();
    z_stream& z = deflater_->stream;
    z.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    while (z.avail_in > 0)
        if (std::error_code error = drain(Z_NO_FLUSH)) return error;
    return {};
}

// Deflates what the stream holds with flush, writing out what it gives, until it has no more to
// give for now (Z_NO_FLUSH) or has ended the member's data (Z_FINISH).
std::error_code zipwriter::drain(int flush) {
    z_stream& z = deflater_->stream;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(deflater_->out.data());
        z.avail_out = static_cast<uInt>(deflater_->out.size());
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) return std::make_error_code(std::errc::io_error);
        const std::size_t made = deflater_->out.size() - z.avail_out;
        if (made > 0)
            if (std::error_code error = sink_->write({deflater_->out.data(), made})) return error;
        if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out > 0) return {};
    }
}

std::error_code zipwriter::rewrite(std::uint64_t at, std::string_view bytes) {
    if (!open_) return ziperror::out_of_order;
    if (at < keptat_ || at + bytes.size() > keptat_ + keptlength_) return ziperror::not_kept;
    if (std::error_code error = sink_->rewrite(at, bytes)) return error;
    std::copy(bytes.begin(), bytes.end(), deflater_->kept.begin() + static_cast<std::ptrdiff_t>(at - keptat_));
    return {};
}

std::error_code zipwriter::end() {
    if (!open_) return ziperror::out_of_order;
    z_stream& z = deflater_->stream;
    z.next_in = nullptr;
    z.avail_in = 0;
    if (std::error_code error = drain(Z_FINISH)) return error;
    const std::optional<std::uint32_t> size = narrow(keptlength_ + size_);
    const std::optional<std::uint32_t> compressed = narrow(sink_->written() - datastart_);
    if (!size || !compressed) return ziperror::too_large;
    entry& e = deflater_->entries[count_++];
    const std::string_view kept(deflater_->kept.data(), keptlength_);
    e.crc = static_cast<std::uint32_t>(::crc32_combine(crcof(0, kept), crc_, static_cast<z_off_t>(size_)));
    e.size = *size;
    e.compressed = *compressed;
    record<16> descriptor;
    descriptor.u32(descriptorsignature).u32(e.crc).u32(e.compressed).u32(e.size);
    open_ = false;
    return sink_->write(descriptor.view());
}

std::error_code zipwriter::finish() {
    if (open_) return ziperror::out_of_order;
    const std::uint64_t start = sink_->written();
    for (std::size_t i = 0; i < count_; ++i) {
        const entry& e = deflater_->entries[i];
        record<46> central;
        central.u32(centralsignature).u16(versionneeded).u16(versionneeded).u16(descriptorflag).u16(deflated);
        central.u16(dostime).u16(dosdate).u32(e.crc).u32(e.compressed).u32(e.size);
        central.u16(static_cast<std::uint16_t>(e.namelength)).u16(0).u16(0);  // no extra field, no comment
        central.u16(0).u16(0).u32(0);                                         // disk, attributes
        central.u32(e.offset);
        if (std::error_code error = sink_->write(central.view())) return error;
        if (std::error_code error = sink_->write({e.name.data(), e.namelength})) return error;
    }
    const std::optional<std::uint32_t> directory = narrow(sink_->written() - start);
    const std::optional<std::uint32_t> at = narrow(start);
    if (!directory || !at) return ziperror::too_large;
    record<22> last;
    last.u32(endsignature).u16(0).u16(0);
    last.u16(static_cast<std::uint16_t>(count_)).u16(static_cast<std::uint16_t>(count_));
    last.u32(*directory).u32(*at).u16(0);
    return sink_->write(last.view());
}

}  // namespace vorn
