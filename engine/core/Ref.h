// Reference counting for everything that lives in the scene graph or outlives a frame.
//
// A new object starts with one reference that belongs to the frame: unless something retains it
// (a parent, a RefPtr), it is released after the current frame. Releases that would free an object
// during a frame are deferred to its end too, so a node removed by its own action, or a missile's
// target that died this frame, is never read after being freed.
#pragma once

#include <cassert>
#include <utility>

#include "engine/core/BlockPool.h"

namespace eng {

class Ref {
public:
    // Missiles and their effects are made and freed by the hundred a second: their blocks are recycled.
    ENG_POOLED_NEW
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() {
        // Back from 0 only while the object waits in the pool (moved to another parent).
        assert((refs_ > 0 || queued_) && "retained after it was freed");
        ++refs_;
    }
    // Drops one reference; the last one frees the object after the current frame.
    void release();
    int refCount() const { return refs_; }

protected:
    Ref();
    virtual ~Ref();

private:
    friend class ReleasePool;
    int refs_ = 1;
    bool queued_ = false;  // waiting in the pool's list of objects whose count reached 0
};

// Creates an engine object whose first reference belongs to the current frame.
template <class T, class... Args>
T* create(Args&&... args) {
    return new T(std::forward<Args>(args)...);
}

// A counted reference: keeps its object alive for as long as it holds it.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT(google-explicit-constructor)
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    void reset() {
        if (p_) {
            p_->release();
            p_ = nullptr;
        }
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

// Frees, at the end of each frame, the objects whose last reference went during it and the new objects
// nobody retained. The director drains it once per frame; tests may drain it themselves.
class ReleasePool {
public:
    static void add(Ref* r);
    static void drain();
    static int pending();
};

}  // namespace eng
