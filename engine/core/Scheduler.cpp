#include "engine/core/Scheduler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

// Timers and updates are kept in registration order. Nothing is erased while a tick runs: a removed
// entry is only marked, so a callback that unschedules itself (or frees its node's timers) never
// destroys the function that is running, and the loop never skips or repeats an entry.
struct Scheduler::Impl {
    struct Timer {
        Node* owner;
        std::string name;
        float interval;
        float delay;     // still to wait before the first call (repeating) or the only one (one-shot)
        bool once;
        bool paused;
        std::function<void(float)> fn;
        float elapsed = 0;   // since the last call
        bool started = false;  // the first call has happened (repeating timers)
        bool dead = false;
    };
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<Node*> updates;  // null once removed
    bool ticking = false;
    bool dirty = false;

    Timer* find(const Node* owner, const std::string& name) {
        for (auto& t : timers)
            if (!t->dead && t->owner == owner && t->name == name) return t.get();
        return nullptr;
    }

    void compact() {
        if (ticking || !dirty) return;
        dirty = false;
        std::vector<std::unique_ptr<Timer>> gone;
        auto keep = std::stable_partition(timers.begin(), timers.end(),
                                          [](const std::unique_ptr<Timer>& t) { return !t->dead; });
        for (auto it = keep; it != timers.end(); ++it) gone.push_back(std::move(*it));
        timers.erase(keep, timers.end());
        updates.erase(std::remove(updates.begin(), updates.end(), nullptr), updates.end());
    }

    // Runs one timer for a frame of dt seconds.
    void run(Timer& t, float dt) {
        t.elapsed += dt;
        if (t.once) {
            if (t.elapsed < t.delay) return;
            // Gone before the call, so the callback may register the same name afresh.
            t.dead = dirty = true;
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
    m.compact();
}

void Scheduler::addTimer(Node* owner, const std::string& name, float interval, float delay, bool once,
                         bool paused, std::function<void(float)> fn) {
    if (owner == nullptr || !fn) return;
    if (Impl::Timer* t = impl_->find(owner, name)) {
        // The same timer: only its timing changes.
        if (t->once) t->delay = delay;
        else t->interval = interval < 0 ? 0 : interval;
        return;
    }
    impl_->timers.push_back(std::make_unique<Impl::Timer>(
        Impl::Timer{owner, name, interval < 0 ? 0 : interval, delay < 0 ? 0 : delay, once, paused, std::move(fn)}));
}

void Scheduler::removeTimer(Node* owner, const std::string& name) {
    if (Impl::Timer* t = impl_->find(owner, name)) {
        t->dead = impl_->dirty = true;
        impl_->compact();
    }
}

void Scheduler::removeTimers(Node* owner) {
    for (auto& t : impl_->timers)
        if (t->owner == owner && !t->dead) t->dead = impl_->dirty = true;
    impl_->compact();
}

bool Scheduler::hasTimer(const Node* owner, const std::string& name) const {
    return impl_->find(owner, name) != nullptr;
}

void Scheduler::addUpdate(Node* node) {
    auto& u = impl_->updates;
    if (std::find(u.begin(), u.end(), node) == u.end()) u.push_back(node);
}

void Scheduler::removeUpdate(Node* node) {
    auto& u = impl_->updates;
    auto it = std::find(u.begin(), u.end(), node);
    if (it == u.end()) return;
    *it = nullptr;
    impl_->dirty = true;
    impl_->compact();
}

void Scheduler::clear() {
    std::vector<std::unique_ptr<Impl::Timer>> gone;
    gone.swap(impl_->timers);
    impl_->updates.clear();
    impl_->dirty = false;
}

}  // namespace eng
