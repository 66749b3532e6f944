#include "dravik/zipstream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "base/spanwriter.h"
#include "runtime/runerror.h"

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
// Every member's time is the zip's earliest, 1980-01-01 00:00, so that the same users give the
// same bytes.
constexpr std::uint16_t dostime = 0;
constexpr std::uint16_t dosdate = (0 << 9) | (1 << 5) | 1;

// A raw deflate stream's stored block that is not its last: a header byte, then the length and
// its complement. The bytes of such a block stand in the file as they are.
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

// Offsets and sizes of the format are 32-bit: a workbook's every member is far smaller (a sheet
// of 65,536 users of the widest texts is some 400 MB of XML), which this holds.
std::uint32_t narrow(std::uint64_t value) {
    mustfit(value <= std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::uint32_t>(value);
}

std::uint32_t crcof(std::uint32_t crc, std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

[[noreturn]] void failed(const textfile& file, std::errc error) {
    throwioerror(std::make_error_code(error), ioop::write, {at::export_file, at::write}, file.name());
}

}  // namespace

// zlib's stream, made once for the process and reset for each member, and what it has deflated
// until it goes into the file.
struct zipstream::deflater {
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

// The deflater of the archive last finished, kept for the next: making one costs a few hundred
// KiB set up anew, which a process that writes many archives (a test, a fuzzer) need pay once.
std::unique_ptr<zipstream::deflater>& sparedeflater() {
    static std::unique_ptr<zipstream::deflater> spare;
    return spare;
}

}  // namespace

zipstream::zipstream(textfile& file) : file_(&file), deflater_(std::move(sparedeflater())) {
    if (deflater_) return;
    deflater_ = std::make_unique<deflater>();
    // Raw deflate (no zlib header: the zip keeps its own CRC), the default window and memory.
    if (deflateInit2(&deflater_->stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        failed(file, std::errc::not_enough_memory);
    deflater_->ready = true;
}

zipstream::~zipstream() {
    if (deflater_ && deflater_->ready) sparedeflater() = std::move(deflater_);
}

void zipstream::put(std::string_view bytes) { file_->writebytes(bytes); }

void zipstream::begin(std::string_view name) {
    mustfit(!open_ && count_ < membermax && name.size() <= namemax);
    entry& e = deflater_->entries[count_];
    std::copy(name.begin(), name.end(), e.name.begin());
    e.namelength = name.size();
    e.offset = narrow(file_->written());
    record<30> header;
    header.u32(localsignature).u16(versionneeded).u16(descriptorflag).u16(deflated).u16(dostime).u16(dosdate);
    header.u32(0).u32(0).u32(0);  // the CRC-32 and sizes follow the data
    header.u16(static_cast<std::uint16_t>(name.size())).u16(0);
    put(header.view());
    put(name);
    if (deflateReset(&deflater_->stream) != Z_OK) failed(*file_, std::errc::io_error);
    open_ = true;
    datastart_ = file_->written();
    keptlength_ = 0;
    crc_ = 0;
    size_ = 0;
}

std::uint64_t zipstream::keep(std::string_view bytes) {
    mustfit(open_ && size_ == 0 && keptlength_ == 0 && bytes.size() <= keptmax);
    // Header byte 0: a stored block, not the last; then the length and its complement.
    const auto length = static_cast<std::uint16_t>(bytes.size());
    std::array<char, storedheader> block{};
    block[1] = static_cast<char>(length & 0xFF);
    block[2] = static_cast<char>(length >> 8);
    block[3] = static_cast<char>(~length & 0xFF);
    block[4] = static_cast<char>((~length >> 8) & 0xFF);
    put({block.data(), block.size()});
    keptat_ = file_->written();
    put(bytes);
    std::copy(bytes.begin(), bytes.end(), deflater_->kept.begin());
    keptlength_ = bytes.size();
    return keptat_;
}

void zipstream::write(std::string_view bytes) {
    crc_ = crcof(crc_, bytes);
    size_ += bytes.size();
    z_stream& z = deflater_->stream;
    z.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    while (z.avail_in > 0) drain(Z_NO_FLUSH);
}

// Deflates what the stream holds with flush, writing out what it gives, until it has no more to
// give for now (Z_NO_FLUSH) or has ended the member's data (Z_FINISH).
void zipstream::drain(int flush) {
    z_stream& z = deflater_->stream;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(deflater_->out.data());
        z.avail_out = static_cast<uInt>(deflater_->out.size());
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) failed(*file_, std::errc::io_error);
        const std::size_t made = deflater_->out.size() - z.avail_out;
        if (made > 0) put({deflater_->out.data(), made});
        if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out > 0) return;
    }
}

bool zipstream::rewrite(std::uint64_t at, std::string_view bytes) {
    mustfit(open_ && at >= keptat_ && at + bytes.size() <= keptat_ + keptlength_);
    if (!file_->rewrite(at, bytes)) return false;
    std::copy(bytes.begin(), bytes.end(), deflater_->kept.begin() + static_cast<std::ptrdiff_t>(at - keptat_));
    return true;
}

void zipstream::end() {
    mustfit(open_);
    z_stream& z = deflater_->stream;
    z.next_in = nullptr;
    z.avail_in = 0;
    drain(Z_FINISH);
    entry& e = deflater_->entries[count_++];
    const std::string_view kept(deflater_->kept.data(), keptlength_);
    e.crc = static_cast<std::uint32_t>(::crc32_combine(crcof(0, kept), crc_, static_cast<z_off_t>(narrow(size_))));
    e.size = narrow(keptlength_ + size_);
    e.compressed = narrow(file_->written() - datastart_);
    record<16> descriptor;
    descriptor.u32(descriptorsignature).u32(e.crc).u32(e.compressed).u32(e.size);
    put(descriptor.view());
    open_ = false;
}

void zipstream::finish() {
    mustfit(!open_);
    const std::uint64_t start = file_->written();
    for (std::size_t i = 0; i < count_; ++i) {
        const entry& e = deflater_->entries[i];
        record<46> central;
        central.u32(centralsignature).u16(versionneeded).u16(versionneeded).u16(descriptorflag).u16(deflated);
        central.u16(dostime).u16(dosdate).u32(e.crc).u32(e.compressed).u32(e.size);
        central.u16(static_cast<std::uint16_t>(e.namelength)).u16(0).u16(0);  // no extra field, no comment
        central.u16(0).u16(0).u32(0);                                         // disk, attributes
        central.u32(e.offset);
        put(central.view());
        put({e.name.data(), e.namelength});
    }
    const std::uint64_t directory = file_->written() - start;
    record<22> last;
    last.u32(endsignature).u16(0).u16(0);
    last.u16(static_cast<std::uint16_t>(count_)).u16(static_cast<std::uint16_t>(count_));
    last.u32(narrow(directory)).u32(narrow(start)).u16(0);
    put(last.view());
}

}  // namespace vorn
