// What the two systems' files of the platform layer share for the files a program writes: the
// static slots export files live in, and standard output taken as an export.
#pragma once

#include <array>
#include <cstddef>
#include <system_error>

#include "platform/outputfiles.h"

namespace vorn {

// The few export files a program can hold at once, in static storage, so that creating one
// allocates nothing. File has inuse().
template <typename File, std::size_t Count = 4>
class exportslots {
public:
    // A slot not in use, or nullptr when all are.
    File* free() {
        for (File& slot : slots_)
            if (!slot.inuse()) return &slot;
        return nullptr;
    }

private:
    std::array<File, Count> slots_;
};

// Standard output as an export: written through, never cut back nor closed.
class standardoutputfile final : public outputfile {
public:
    ioresult writeall(std::string_view bytes) override;
    std::error_code truncate(std::uint64_t) override { return std::make_error_code(std::errc::not_supported); }
    std::error_code close() override { return {}; }
    void release() noexcept override {}
};

}  // namespace vorn
