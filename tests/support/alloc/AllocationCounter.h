// Counts the heap allocations of the whole process, by replacing the global operator new of every
// kind (what the containers, strings, functions and nodes of a frame allocate through). Linked only
// into the binaries that ask how many allocations a stretch of code made, and never into the
// sanitizer build, whose own allocator must see every allocation.
#pragma once

#include <cstdint>

namespace AllocationCounter {

// Allocations made since the process started.
uint64_t count();

}  // namespace AllocationCounter
