#include "engine/core/Ref.h"

#include <cassert>
#include <vector>

namespace eng {

// The pool lives on the heap and is never destroyed, so objects still waiting in it when the process
// exits stay reachable (no false leak reports) and no static destructor order can bite.
namespace {

struct PoolState {
    std::vector<Ref*> fresh;   // objects whose first reference still belongs to the frame
    std::vector<Ref*> zeroed;  // objects whose count reached 0; freed at the drain unless retained again
    // The buffers the last drain emptied, for the next frame's lists.
    std::vector<Ref*> spareFresh, spareZeroed;
    bool draining = false;
};

PoolState& pool() {
    static PoolState* state = new PoolState;
    return *state;
}

}  // namespace

Ref::Ref() { ReleasePool::add(this); }

// Only the pool frees a Ref, and only once its count is 0: anything else (a delete, an object on the
// stack, a release too many followed by a retain) leaves someone holding a freed object.
Ref::~Ref() { assert(refs_ == 0 && !queued_ && "freed while still referenced"); }

void Ref::release() {
    assert(refs_ > 0 && "released more often than retained");
    if (--refs_ == 0 && !queued_) {
        queued_ = true;
        pool().zeroed.push_back(this);
    }
}

void ReleasePool::add(Ref* r) {
    assert(r != nullptr);
    pool().fresh.push_back(r);
}

void ReleasePool::drain() {
    PoolState& p = pool();
    if (p.draining) return;  // a destructor that drains must not free what the outer drain holds
    p.draining = true;
    // Destructors release their children and may create objects, so repeat until nothing is left.
    while (!p.fresh.empty() || !p.zeroed.empty()) {
        std::vector<Ref*> fresh;
        fresh.swap(p.spareFresh);
        fresh.swap(p.fresh);
        for (Ref* r : fresh) r->release();
        fresh.clear();
        if (fresh.capacity() > p.spareFresh.capacity()) fresh.swap(p.spareFresh);
        std::vector<Ref*> zeroed;
        zeroed.swap(p.spareZeroed);
        zeroed.swap(p.zeroed);
        for (Ref* r : zeroed) {
            r->queued_ = false;
            // Retained again after its count reached 0 (moved to another parent): it lives on.
            if (r->refs_ == 0) delete r;
        }
        zeroed.clear();
        if (zeroed.capacity() > p.spareZeroed.capacity()) zeroed.swap(p.spareZeroed);
    }
    p.draining = false;
}

int ReleasePool::pending() {
    PoolState& p = pool();
    return static_cast<int>(p.fresh.size() + p.zeroed.size());
}

}  // namespace eng
