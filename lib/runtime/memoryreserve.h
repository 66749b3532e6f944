// A reserve of memory held from the program's start and given back when it runs out, so that the
// stop that follows (the exception that carries it, the unwinding that removes a partial export,
// the message) finds the little memory it needs however little the system has left.
#pragma once

namespace vorn {

// Takes the reserve (a run that takes memory as it goes does, at its start), and has every
// allocation by new that fails give it back and throw std::bad_alloc. False where the reserve cannot be had: the
// program is then too short of memory to be sure of even its stop, and must stop before it begins.
[[nodiscard]] bool holdmemoryreserve() noexcept;

// Gives the reserve back, if it is still held; for a failure to allocate that new did not see.
void releasememoryreserve() noexcept;

}  // namespace vorn
