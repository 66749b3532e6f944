#include "runtime/memoryreserve.h"

#include <cstdlib>
#include <new>

namespace vorn {

namespace {

// Ample for an exception and the unwinding; far less than any run needs; and below the size from
// which the C library maps an allocation of its own, which a free would hand back to the system
// rather than keep for the next allocation.
constexpr std::size_t reservesize = std::size_t{64} * 1024;

void* reserve = nullptr;

void outofmemory() {
    releasememoryreserve();
    throw std::bad_alloc();
}

}  // namespace

bool holdmemoryreserve() noexcept {
    if (!reserve) reserve = std::malloc(reservesize);  // NOLINT: raw memory, handed back to malloc
    std::set_new_handler(outofmemory);
    return reserve != nullptr;
}

void releasememoryreserve() noexcept {
    std::free(reserve);  // NOLINT: see holdmemoryreserve
    reserve = nullptr;
}

}  // namespace vorn
