#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

// Timers and updates are kept in registration order. Nothing is erased while a tick runs: a removed
// entry is only marked, so a callback that unschedules itself (or frees its node's timers) never
// destroys the function that is running, and the loop never skips or repeats an entry. Between ticks
// a removal only marks too, and the marked entries leave at the end of the next tick: freeing a node
// must not cost a pass over every timer of the game. Timers are also indexed by owner, so looking one
// up by name reads only that node's timers.
struct Scheduler::Impl {
    struct Timer {
        Node* owner;
        std::string name;
        float interval;
        float delay;  // still to wait before the first call (repeating) or the only one (one-shot)
        bool once;
        bool paused;
        std::function<void(float)> fn;
        float elapsed = 0;     // since the last call
        bool started = false;  // the first call has happened (repeating timers)
        bool dead = false;
    };
    std::vector<std::unique_ptr<Timer>> timers;
    // The live timers of each owner; an owner's key goes when its last timer does.
    std::unordered_map<const Node*, std::vector<Timer*>> byOwner;
    std::vector<Node*> updates;  // null once removed
    bool ticking = false;
    size_t deadTimers = 0, deadUpdates = 0;
    // Between ticks, marked entries are swept once they are this many and half of their list, so a
    // paused clock does not let the lists grow without bound.
    static constexpr size_t kSweepAtLeast = 64;

    Timer* find(const Node* owner, const std::string& name) {
        auto it = byOwner.find(owner);
        if (it == byOwner.end()) return nullptr;
        for (Timer* t : it->second)
            if (t->name == name) return t;
        return nullptr;
    }

    // Marks a live timer removed and drops it from its owner's index.
    void kill(Timer* t) {
        assert(!t->dead && "a timer removed twice");
        t->dead = true;
        ++deadTimers;
        auto it = byOwner.find(t->owner);
        assert(it != byOwner.end() && "a live timer missing from its owner's index");
        auto& list = it->second;
        auto at = std::find(list.begin(), list.end(), t);
        assert(at != list.end() && "a live timer missing from its owner's index");
        list.erase(at);
        if (list.empty()) byOwner.erase(it);
    }

    void sweep() {
        assert(!ticking && "swept while a tick walks the lists");
        if (deadTimers > 0) {
            deadTimers = 0;
            // Moved out first and destroyed once the list is whole: a function may own references.
            std::vector<std::unique_ptr<Timer>> gone;
            auto keep = timers.begin();
            for (auto& t : timers) {
                if (t->dead)
                    gone.push_back(std::move(t));
                else
                    *keep++ = std::move(t);
            }
            timers.erase(keep, timers.end());
        }
        if (deadUpdates > 0) {
            deadUpdates = 0;
            std::erase(updates, nullptr);
        }
    }

    void sweepIfCrowded() {
        if (ticking) return;
        const bool timersCrowded = deadTimers >= kSweepAtLeast && deadTimers * 2 >= timers.size();
        const bool updatesCrowded = deadUpdates >= kSweepAtLeast && deadUpdates * 2 >= updates.size();
        if (timersCrowded || updatesCrowded) sweep();
    }

    // Runs one timer for a frame of dt seconds.
    void run(Timer& t, float dt) {
        t.elapsed += dt;
        if (t.once) {
            if (t.elapsed < t.delay) return;
            // Gone before the call, so the callback may register the same name afresh.
            kill(&t);
            t.fn(t.elapsed);
            return;
        }
        if (!t.started) {
            // With a delay, the first call comes once it has passed; without, after one interval.
            if (t.delay > 0) {
                if (t.elapsed < t.delay) return;
                t.started = true;
                const float waited = t.elapsed;
                t.elapsed -= t.delay;  // the overshoot counts towards the next call
                t.fn(waited);
                return;
            }
            t.started = true;
        }
        if (t.interval <= 0) {
            const float e = t.elapsed;
            t.elapsed = 0;
            t.fn(e);
            return;
        }
        // A long frame catches up on the calls it covered, each one interval apart.
        while (!t.dead && !t.paused && t.elapsed >= t.interval) {
            t.elapsed -= t.interval;
            t.fn(t.interval);
            if (!t.owner->isRunning()) break;
        }
    }
};

Scheduler::Scheduler() : impl_(new Impl) {}

Scheduler::~Scheduler() { delete impl_; }

void Scheduler::tick(float dt) {
    Impl& m = *impl_;
    assert(!m.ticking && "a tick inside a tick");
    m.ticking = true;
    const size_t timerCount = m.timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Impl::Timer* t = m.timers[i].get();
        if (t->dead || t->paused || !t->owner->isRunning()) continue;
        m.run(*t, dt);
    }
    const size_t updateCount = m.updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        Node* n = m.updates[i];
        // Checked at the call: a node removed earlier in this tick is no longer running.
        if (n != nullptr && n->isRunning()) n->update(dt);
    }
    m.ticking = false;
    m.sweep();
}

void Scheduler::addTimer(Node* owner, const std::string& name, float interval, float delay, bool once,
                         bool paused, std::function<void(float)> fn) {
    assert(owner != nullptr);
    if (owner == nullptr || !fn) return;
    if (Impl::Timer* t = impl_->find(owner, name)) {
        // The same timer: only its timing changes.
        if (t->once)
            t->delay = delay;
        else
            t->interval = interval < 0 ? 0 : interval;
        return;
    }
    impl_->sweepIfCrowded();
    impl_->timers.push_back(std::make_unique<Impl::Timer>(Impl::Timer{
        owner, name, interval < 0 ? 0 : interval, delay < 0 ? 0 : delay, once, paused, std::move(fn)}));
    impl_->byOwner[owner].push_back(impl_->timers.back().get());
}

void Scheduler::removeTimer(Node* owner, const std::string& name) {
    if (Impl::Timer* t = impl_->find(owner, name)) impl_->kill(t);
}

void Scheduler::removeTimers(Node* owner) {
    auto it = impl_->byOwner.find(owner);
    if (it == impl_->byOwner.end()) return;
    for (Impl::Timer* t : it->second) {
        assert(!t->dead && "a dead timer left in its owner's index");
        t->dead = true;
    }
    impl_->deadTimers += it->second.size();
    impl_->byOwner.erase(it);
}

bool Scheduler::hasTimer(const Node* owner, const std::string& name) const {
    return impl_->find(owner, name) != nullptr;
}

void Scheduler::addUpdate(Node* node) {
    assert(node != nullptr);
    auto& u = impl_->updates;
    if (std::find(u.begin(), u.end(), node) == u.end()) {
        impl_->sweepIfCrowded();
        u.push_back(node);
    }
}

void Scheduler::removeUpdate(Node* node) {
    auto& u = impl_->updates;
    auto it = std::find(u.begin(), u.end(), node);
    if (it == u.end()) return;
    *it = nullptr;
    ++impl_->deadUpdates;
}

void Scheduler::clear() {
    assert(!impl_->ticking && "cleared from inside a tick");
    std::vector<std::unique_ptr<Impl::Timer>> gone;
    gone.swap(impl_->timers);
    impl_->byOwner.clear();
    impl_->updates.clear();
    impl_->deadTimers = impl_->deadUpdates = 0;
}

}  // namespace eng
