// A zip archive written into an export (zip/zipwriter.h), its failures the export's: a failed
// write of the file, a refusal of the writer or a deflater that cannot be made stops the run as
// every export's failure does.
#pragma once

#include <cstdint>
#include <string_view>
#include <system_error>

#include "runtime/textfile.h"
#include "zip/zipwriter.h"

namespace vorn {

class xlsxzip {
public:
    explicit xlsxzip(textfile& file) : sink_(file), zip_(sink_) {}

    void begin(std::string_view name) { check(zip_.begin(name)); }
    // Where the kept bytes lie in the export (zipwriter::keep).
    std::uint64_t keep(std::string_view bytes) {
        std::uint64_t at = 0;
        check(zip_.keep(bytes, at));
        return at;
    }
    void write(std::string_view bytes) { check(zip_.write(bytes)); }
    // False, with the kept bytes as they were, where the export cannot be written at a place.
    bool rewrite(std::uint64_t at, std::string_view bytes) {
        const std::error_code error = zip_.rewrite(at, bytes);
        if (error == std::errc::not_supported) return false;
        check(error);
        return true;
    }
    void end() { check(zip_.end()); }
    void finish() { check(zip_.finish()); }

private:
    // The export as the writer's sink; a write that fails throws from the file itself.
    class sink final : public zipsink {
    public:
        explicit sink(textfile& file) : file_(&file) {}
        std::error_code write(std::string_view bytes) override {
            file_->writebytes(bytes);
            return {};
        }
        std::uint64_t written() const override { return file_->written(); }
        std::error_code rewrite(std::uint64_t offset, std::string_view bytes) override {
            return file_->rewrite(offset, bytes) ? std::error_code{} : std::make_error_code(std::errc::not_supported);
        }
        const textfile& file() const { return *file_; }

    private:
        textfile* file_;
    };

    void check(std::error_code error) const {
        if (error) throwioerror(error, ioop::write, {at::export_file, at::write}, sink_.file().name());
    }

    sink sink_;
    zipwriter zip_;
};

}  // namespace vorn
