// The disk's files, as both systems open, write and close them; the calls themselves are each
// system's (platform/common/native.h).
#include "platform/files.h"

#include <array>
#include <cstddef>

#include "platform/common/native.h"
#include "platform/stdstreams.h"

namespace vorn {

namespace {

// The few files a program can hold at once live in static storage, so that opening or
// creating one allocates nothing. File has inuse().
template <typename File, std::size_t Count = 4>
class fileslots {
public:
    // A slot not in use; nullptr, with error set, when all are.
    File* free(std::error_code& error) {
        for (File& slot : slots_)
            if (!slot.inuse()) return &slot;
        error = std::make_error_code(std::errc::too_many_files_open);
        return nullptr;
    }

private:
    std::array<File, Count> slots_;
};

class osinputfile final : public inputfile {
public:
    bool inuse() const { return inuse_; }
    void take(native::file f) {
        file_ = f;
        inuse_ = true;
    }

    ioresult readat(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        return native::readat(file_, offset, buffer);
    }
    std::optional<std::uint64_t> size() override { return native::filesize(file_); }
    void awaitwrites() override { native::awaitwrites(file_); }
    std::optional<std::uint64_t> changestamp() override { return native::changestamp(file_); }
    filelook look() override { return native::lookat(file_); }
    void release() noexcept override {
        (void)native::close(file_);
        inuse_ = false;
    }

private:
    native::file file_;
    bool inuse_ = false;
};

// An export: a file written in place, or a replacement that takes its target's place when it
// is closed.
class osoutputfile final : public outputfile {
public:
    bool inuse() const { return state_ != slot::free; }
    // A file opened in place, emptied when it is a disk file.
    void take(native::file f, bool disk) {
        replacement_.f = f;
        state_ = slot::open;
        disk_ = disk;
    }
    // The replacement to open; held by the slot, so nothing is allocated for its paths.
    native::replacement& replacement() { return replacement_; }
    void takereplacement() {
        state_ = slot::replacing;
        disk_ = true;
        written_ = started_ = laststart_ = 0;
    }

    // A replacement, made durable before it takes its target's place, has what it was written
    // started on its way to the disk every few MiB meanwhile.
    ioresult writeall(std::string_view bytes) override {
        const ioresult result = native::write(replacement_.f, bytes);
        if (state_ == slot::replacing) {
            written_ += result.count;
            if (written_ - started_ >= writebackstep) {
                native::startwriteback(replacement_.f, started_, written_ - started_, laststart_);
                laststart_ = started_;
                started_ = written_;
            }
        }
        return result;
    }
    std::size_t wholepiece() const override { return replacement_.f.waits ? native::waitingpiece(replacement_.f) : 0; }
    bool takesblocks() const override { return disk_; }
    std::error_code truncate(std::uint64_t size) override { return native::cut(replacement_.f, size); }
    std::error_code writeat(std::uint64_t offset, std::string_view bytes) override {
        return native::writeat(replacement_.f, offset, bytes);
    }

    std::error_code close() override {
        // The handle is released even when close reports an error; retrying would be wrong.
        const slot was = state_;
        state_ = slot::closed;
        return was == slot::replacing ? native::commitreplacement(replacement_) : native::close(replacement_.f);
    }

    void release() noexcept override {
        if (state_ == slot::open) (void)native::close(replacement_.f);
        if (state_ == slot::replacing) native::abandonreplacement(replacement_);
        state_ = slot::free;
    }

private:
    static constexpr std::uint64_t writebackstep = std::uint64_t{2} << 20;
    enum class slot { free, open, replacing, closed };  // closed: closed, not yet released
    native::replacement replacement_;
    slot state_ = slot::free;
    bool disk_ = false;            // a disk file, written from its start
    std::uint64_t written_ = 0;    // the bytes written to the replacement
    std::uint64_t started_ = 0;    // of them, those started on their way to the disk
    std::uint64_t laststart_ = 0;  // where the last piece started begins
};

// Standard output as an export: written through, never closed; cut back where it is a regular
// file.
class standardoutputfile final : public outputfile {
public:
    ioresult writeall(std::string_view bytes) override {
        const ioresult result = standardoutput().writeall(bytes);
        written_ += result.count;
        return result;
    }
    std::size_t wholepiece() const override { return standardoutput().wholepiece(); }
    std::error_code truncate(std::uint64_t size) override {
        if (size > written_) return std::make_error_code(std::errc::invalid_argument);
        const std::error_code error = standardoutput().takeback(written_ - size);
        if (!error) written_ = size;
        return error;
    }
    std::error_code close() override { return {}; }
    void release() noexcept override {}

private:
    std::uint64_t written_ = 0;  // the bytes this export took
};

class systeminputfiles final : public inputfiles {
public:
    inputfileptr open(const char* name, std::error_code& error) override {
        osinputfile* slot = slots_.free(error);
        if (!slot) return nullptr;
        const std::optional<native::file> opened = native::openforreading(name, error);
        if (!opened) return nullptr;
        slot->take(*opened);
        return inputfileptr(slot);
    }

private:
    fileslots<osinputfile> slots_;
};

class systemoutputfiles final : public outputfiles {
public:
    outputfileptr create(const char* name, const char* keep, std::error_code& error) override {
        osoutputfile* slot = slots_.free(error);
        if (!slot) return nullptr;
        // Nothing is created where the file it must not be is, or would be. Then opened
        // without emptying it, so that it can be compared once more with the file it must not
        // be; emptied through this same handle, so that nothing can change in between.
        if (keep && native::leadstosame(name, keep)) {
            error = fileerror::kept_file;
            return nullptr;
        }
        const std::optional<native::file> opened = native::openforwriting(name, error);
        if (!opened) return nullptr;
        if (keep && native::samefile(opened->h, keep)) {
            (void)native::close(*opened);
            error = fileerror::kept_file;
            return nullptr;
        }
        // Console and export would write over each other in the same file.
        if (native::isstandardoutputfile(opened->h)) {
            (void)native::close(*opened);
            error = fileerror::standard_output;
            return nullptr;
        }
        const bool disk = native::cuttable(*opened);
        if (disk) {
            if (std::error_code cut = native::cut(*opened, 0)) {
                (void)native::close(*opened);
                error = cut;
                return nullptr;
            }
        }
        slot->take(*opened, disk);
        return outputfileptr(slot);
    }

    outputfileptr replace(const char* name, const char* keep, std::string_view suffix,
                          std::error_code& error) override {
        if (keep && native::leadstosame(name, keep)) {
            error = fileerror::kept_file;
            return nullptr;
        }
        osoutputfile* slot = slots_.free(error);
        if (!slot) return nullptr;
        switch (native::openreplacement(name, suffix, keep, slot->replacement(), error)) {
            case native::replacing::opened: slot->takereplacement(); return outputfileptr(slot);
            case native::replacing::inplace: return create(name, keep, error);
            case native::replacing::failed: break;
        }
        return nullptr;
    }

    outputfileptr createstandardoutput(const char* keep, std::error_code& error) override {
        if (keep && native::samefile(native::standardhandle(standardstream::output), keep)) {
            error = fileerror::kept_file;
            return nullptr;
        }
        return outputfileptr(&standardoutput_);
    }

private:
    fileslots<osoutputfile> slots_;
    standardoutputfile standardoutput_;
};

}  // namespace

bool standardstreamis(standardstream stream, const char* name) {
    return !native::closedatstart(stream) && native::samefile(native::standardhandle(stream), name);
}

// The system's files are one for the process, as its files' slots are.
inputfiles& osinputfiles() {
    static systeminputfiles files;
    return files;
}

outputfiles& osoutputfiles() {
    static systemoutputfiles files;
    return files;
}

}  // namespace vorn
