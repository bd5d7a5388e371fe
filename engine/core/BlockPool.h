// Recycles the small blocks a battle makes and drops by the thousand every second (its actions, the
// nodes of its missiles and effects, the lists inside composite actions), so that once a battle has
// warmed up its frames take nothing new from the heap. Blocks come in size classes of 16 bytes up
// to kLargest; a freed block waits on its class's free list for the next block of its size, and
// larger requests go to the heap. What the pool has taken stays with it for the whole process: as
// much as the busiest moment needed at once.
//
// Single-threaded, like the engine. In the sanitizer build every block comes from the heap, so the
// address checker still sees each use after free.
#pragma once

#include <cstddef>
#include <new>

namespace eng {

class BlockPool {
public:
    static constexpr size_t kLargest = 1024;

    static void* allocate(size_t bytes);
    // `bytes` is what the block was allocated with.
    static void release(void* block, size_t bytes) noexcept;
    // Bytes the pool has taken from the heap so far, for memory accounting.
    static size_t reservedBytes();
};

// A standard allocator over the pool, for the small vectors that come and go with actions.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT(google-explicit-constructor)
    T* allocate(size_t n) { return static_cast<T*>(BlockPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { BlockPool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

// Gives a class (and every class derived from it, whose destructor is virtual) pooled new and delete.
#define ENG_POOLED_NEW                                                                    \
    static void* operator new(size_t bytes) { return ::eng::BlockPool::allocate(bytes); } \
    static void operator delete(void* p, size_t bytes) noexcept { ::eng::BlockPool::release(p, bytes); }

}  // namespace eng
