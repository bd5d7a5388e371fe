// Actions that take no time: a callback and the removal of the node from its parent. In a sequence
// they run in the frame the sequence reaches them.
#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

namespace {

class Instant : public Action {
public:
    void start(Node* target) override {
        Action::start(target);
        done_ = false;
    }
    float step(float dt) override {
        if (!done_) {
            done_ = true;
            fire();
        }
        return dt;
    }
    bool isDone() const override { return done_; }
    float duration() const override { return 0; }

protected:
    virtual void fire() = 0;

private:
    bool done_ = false;
};

class Call : public Instant {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
    void fire() override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

// The node stays allocated until the frame ends, so the rest of a sequence may still touch it.
class RemoveSelf : public Instant {
protected:
    void fire() override {
        if (target_) target_->removeFromParent();
    }
};

}  // namespace

namespace act {

ActionPtr call(std::function<void()> fn) { return std::make_unique<Call>(std::move(fn)); }
ActionPtr removeSelf() { return std::make_unique<RemoveSelf>(); }

}  // namespace act
}  // namespace eng
