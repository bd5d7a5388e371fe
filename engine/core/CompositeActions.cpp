// Actions built from other actions: one after another, side by side, forever, and eased.
//
// Time that a finished step did not use flows into the next one, so a sequence reaches the same state
// whether its frames are even or not, and steps of zero length run in the frame they are reached.
#include <algorithm>
#include <array>

#include "engine/core/Action.h"

namespace eng {

namespace {

// The steps live in the derived class: a few in place (what seq() builds, one block fewer to make,
// free and reach through every frame), or a list.
class Sequence : public Action {
public:
    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        if (count_ > 0) steps_[0]->start(target);
    }

    float step(float dt) override {
        float left = dt;
        while (index_ < count_) {
            const float rest = steps_[index_]->step(left);
            if (rest < 0) return -1;
            ++index_;
            left = rest;
            if (index_ < count_) steps_[index_]->start(target_);
        }
        return left;
    }

    bool isDone() const override { return index_ >= count_; }
    float duration() const override { return duration_; }

protected:
    // Moves the null steps out of the way, keeping the order of the others, and adds up the length.
    void take(ActionPtr* steps, size_t count) {
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i)
            if (steps[i]) steps[kept++] = std::move(steps[i]);
        steps_ = steps;
        count_ = kept;
        for (size_t i = 0; i < kept; ++i) {
            if (steps[i]->duration() < 0) duration_ = -1;
            if (duration_ >= 0) duration_ += steps[i]->duration();
        }
    }

private:
    ActionPtr* steps_ = nullptr;
    size_t count_ = 0;
    size_t index_ = 0;
    float duration_ = 0;
};

class ListSequence final : public Sequence {
public:
    explicit ListSequence(ActionList steps) : steps_(std::move(steps)) { take(steps_.data(), steps_.size()); }

private:
    ActionList steps_;
};

template <size_t N>
class FewSequence final : public Sequence {
public:
    explicit FewSequence(std::array<ActionPtr, N> steps) : steps_(std::move(steps)) {
        take(steps_.data(), N);
    }
    // First to last, as a list drops them.
    ~FewSequence() override {
        for (auto& s : steps_) s.reset();
    }
    FewSequence(const FewSequence&) = delete;
    FewSequence& operator=(const FewSequence&) = delete;

private:
    std::array<ActionPtr, N> steps_;
};

class Parallel : public Action {
public:
    explicit Parallel(ActionList actions) : actions_(std::move(actions)) {
        for (auto it = actions_.begin(); it != actions_.end();) it = *it ? it + 1 : actions_.erase(it);
        for (const auto& a : actions_) {
            if (a->duration() < 0) duration_ = -1;
            if (duration_ >= 0) duration_ = std::max(duration_, a->duration());
        }
    }

    void start(Node* target) override {
        Action::start(target);
        for (auto& a : actions_) a->start(target);
    }

    float step(float dt) override {
        // The parallel ends with its longest member: what that one left over is the parallel's.
        float left = dt;
        bool running = false;
        for (auto& a : actions_) {
            if (a->isDone()) continue;
            const float rest = a->step(dt);
            if (rest < 0)
                running = true;
            else
                left = std::min(left, rest);
        }
        return running ? -1 : left;
    }

    bool isDone() const override {
        return std::all_of(actions_.begin(), actions_.end(), [](const ActionPtr& a) { return a->isDone(); });
    }
    float duration() const override { return duration_; }

private:
    ActionList actions_;
    float duration_ = 0;
};

class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}

    void start(Node* target) override {
        Action::start(target);
        if (inner_) inner_->start(target);
    }

    float step(float dt) override {
        if (!inner_) return -1;
        float left = dt;
        // An inner action of no length plays once a frame rather than spinning forever.
        for (int rounds = 0; rounds < 1000; ++rounds) {
            const float rest = inner_->step(left);
            if (rest < 0) return -1;
            inner_->start(target_);
            if (inner_->duration() <= 0 || rest <= 0) return -1;
            left = rest;
        }
        return -1;
    }

    bool isDone() const override { return false; }
    float duration() const override { return -1; }

private:
    ActionPtr inner_;
};

// Eases an action by mapping its time through the curve. A timed action is fed eased progress
// directly, so an overshooting ease (elastic) swings it past its ends. A composite can only run
// forwards: it is stepped by however much the eased time grew, so it holds where the curve swings
// back, stops at its end where the curve passes 1, and still ends exactly when the eased action
// does. An endless action has no length to map and runs uneased.
class Eased : public TimedAction {
public:
    Eased(Ease e, ActionPtr inner)
        : TimedAction(inner ? std::max(0.0f, inner->duration()) : 0),
          ease_(e),
          inner_(std::move(inner)),
          timed_(dynamic_cast<TimedAction*>(inner_.get())),
          endless_(inner_ && inner_->duration() < 0) {}

    void start(Node* target) override {
        if (inner_) inner_->start(target);
        TimedAction::start(target);
        reached_ = 0;
    }

    float step(float dt) override {
        if (endless_) return inner_->step(dt);
        return TimedAction::step(dt);
    }

    bool isDone() const override {
        if (endless_) return inner_->isDone();
        return TimedAction::isDone();
    }

    void apply(float t) override {
        if (!inner_) return;
        if (timed_) {
            timed_->apply(easeValue(ease_, t));
            return;
        }
        const float length = duration();
        if (t >= 1) {
            // Stepped past its end, so the float sums of the eased steps cannot leave it a hair
            // short; the surplus is dropped.
            if (!inner_->isDone()) inner_->step(length + 1);
            reached_ = length;
            return;
        }
        const float at = std::clamp(easeValue(ease_, t), 0.0f, 1.0f) * length;
        if (at <= reached_) return;
        inner_->step(at - reached_);
        reached_ = at;
    }

private:
    Ease ease_;
    ActionPtr inner_;
    TimedAction* timed_;
    bool endless_;
    float reached_ = 0;  // eased seconds the composite has been stepped through
};

}  // namespace

namespace act {

ActionPtr ease(Ease e, ActionPtr inner) { return std::make_unique<Eased>(e, std::move(inner)); }
ActionPtr sequence(ActionList steps) { return std::make_unique<ListSequence>(std::move(steps)); }
ActionPtr sequence(std::array<ActionPtr, 2> steps) {
    return std::make_unique<FewSequence<2>>(std::move(steps));
}
ActionPtr sequence(std::array<ActionPtr, 3> steps) {
    return std::make_unique<FewSequence<3>>(std::move(steps));
}
ActionPtr sequence(std::array<ActionPtr, 4> steps) {
    return std::make_unique<FewSequence<4>>(std::move(steps));
}
ActionPtr parallel(ActionList actions) { return std::make_unique<Parallel>(std::move(actions)); }
ActionPtr repeatForever(ActionPtr inner) { return std::make_unique<RepeatForever>(std::move(inner)); }

}  // namespace act
}  // namespace eng
