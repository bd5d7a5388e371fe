// Actions built from other actions: one after another, side by side, forever, and eased.
//
// Time that a finished step did not use flows into the next one, so a sequence reaches the same state
// whether its frames are even or not, and steps of zero length run in the frame they are reached.
#include <algorithm>

#include "engine/core/Action.h"

namespace eng {

namespace {

class Sequence : public Action {
public:
    explicit Sequence(ActionList steps) : steps_(std::move(steps)) {
        for (auto it = steps_.begin(); it != steps_.end();) it = *it ? it + 1 : steps_.erase(it);
        for (const auto& s : steps_) {
            if (s->duration() < 0) duration_ = -1;
            if (duration_ >= 0) duration_ += s->duration();
        }
    }

    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        if (!steps_.empty()) steps_[0]->start(target);
    }

    float step(float dt) override {
        float left = dt;
        while (index_ < steps_.size()) {
            const float rest = steps_[index_]->step(left);
            if (rest < 0) return -1;
            ++index_;
            left = rest;
            if (index_ < steps_.size()) steps_[index_]->start(target_);
        }
        return left;
    }

    bool isDone() const override { return index_ >= steps_.size(); }
    float duration() const override { return duration_; }

private:
    ActionList steps_;
    size_t index_ = 0;
    float duration_ = 0;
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
ActionPtr sequence(ActionList steps) { return std::make_unique<Sequence>(std::move(steps)); }
ActionPtr parallel(ActionList actions) { return std::make_unique<Parallel>(std::move(actions)); }
ActionPtr repeatForever(ActionPtr inner) { return std::make_unique<RepeatForever>(std::move(inner)); }

}  // namespace act
}  // namespace eng
