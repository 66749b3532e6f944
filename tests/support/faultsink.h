// A sink that passes bytes on to another sink until a set number of bytes has gone through,
// then fails with a chosen errno: once (later writes succeed again) or for good. It stands in
// for a full disk or a failing device in tests of the programs' error stops.
#pragma once

#include <cstddef>
#include <optional>

#include "io/outputfiles.h"
#include "io/stream.h"

namespace vorntest {

class faultsink : public vorn::outsink {
public:
    enum class repeat { once, persistent };

    faultsink(vorn::outsink& target, std::size_t fail_after, int error, repeat mode)
        : target_(&target), left_(fail_after), error_(error), mode_(mode) {}

    vorn::ioresult writeall(std::string_view bytes) override;

    bool failed() const { return failures_ > 0; }

private:
    vorn::outsink* target_;
    std::size_t left_;
    int error_;
    repeat mode_;
    int failures_ = 0;
};

// The files of another outputfiles, each write of a created file passing through a faultsink:
// a disk that fills up, or fails, after so many bytes.
class faultyfiles : public vorn::outputfiles {
public:
    faultyfiles(vorn::outputfiles& files, std::size_t fail_after, int error, faultsink::repeat mode)
        : files_(&files), after_(fail_after), error_(error), mode_(mode) {}

    vorn::outputfileptr create(const char* name, const char* keep, std::error_code& error) override {
        return faulty(files_->create(name, keep, error));
    }
    vorn::outputfileptr replace(const char* name, const char* keep, std::string_view suffix,
                                std::error_code& error) override {
        return faulty(files_->replace(name, keep, suffix, error));
    }

private:
    vorn::outputfileptr faulty(vorn::outputfileptr file) {
        if (!file) return nullptr;
        file_.emplace(std::move(file), after_, error_, mode_);
        return vorn::outputfileptr(&*file_);
    }

    class faultyfile : public vorn::outputfile {
    public:
        faultyfile(vorn::outputfileptr file, std::size_t after, int error, faultsink::repeat mode)
            : file_(std::move(file)), fault_(*file_, after, error, mode) {}
        vorn::ioresult writeall(std::string_view bytes) override { return fault_.writeall(bytes); }
        std::error_code close() override { return file_->close(); }
        std::error_code truncate(std::uint64_t size) override { return file_->truncate(size); }
        void release() noexcept override { file_.reset(); }

    private:
        vorn::outputfileptr file_;
        faultsink fault_;
    };

    vorn::outputfiles* files_;
    std::size_t after_;
    int error_;
    faultsink::repeat mode_;
    std::optional<faultyfile> file_;
};

}  // namespace vorntest
