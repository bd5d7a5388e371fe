#include "engine/core/BlockPool.h"

#include <cstdint>
#include <vector>

namespace eng {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kGrain = 16;
constexpr size_t kClasses = BlockPool::kLargest / kGrain;
constexpr size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free[kClasses] = {};
    unsigned char* chunk = nullptr;  // the chunk new blocks are cut from
    size_t left = 0;                 // bytes of it still uncut
    size_t reserved = 0;
};

// Built at compile time and never destroyed (it has nothing to destroy), so blocks can be taken
// before any constructor runs and released by static destructors at exit, and reaching it costs no
// test of whether it was built yet.
constinit Pool thePool;

Pool& pool() { return thePool; }

size_t classOf(size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

void* BlockPool::allocate(size_t bytes) {
    if (!kPooled || bytes == 0 || bytes > kLargest) return ::operator new(bytes == 0 ? 1 : bytes);
    Pool& p = pool();
    const size_t c = classOf(bytes);
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    const size_t size = (c + 1) * kGrain;
    if (p.left < size) {
        // The rest of the old chunk is too small for this class; it stays unused.
        p.chunk = static_cast<unsigned char*>(::operator new(kChunk));
        p.left = kChunk;
        p.reserved += kChunk;
    }
    void* block = p.chunk;
    p.chunk += size;
    p.left -= size;
    return block;
}

void BlockPool::release(void* block, size_t bytes) noexcept {
    if (block == nullptr) return;
    if (!kPooled || bytes == 0 || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    Pool& p = pool();
    auto* b = static_cast<FreeBlock*>(block);
    const size_t c = classOf(bytes);
    b->next = p.free[c];
    p.free[c] = b;
}

size_t BlockPool::reservedBytes() { return pool().reserved; }

}  // namespace eng
