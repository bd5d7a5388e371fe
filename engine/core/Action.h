// Actions: timed changes of a node (move, jump, scale, fade), and the pieces that compose them (delay,
// callback, remove-self, sequence, parallel, repeat forever, frame animation, eases).
//
// An action is owned by whoever runs it (the node's action list, or the composite it is part of) and is
// restartable: start() rewinds it, so a sequence inside a repeat plays again each round. The `act`
// functions are the way to build them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/BlockPool.h"

namespace eng {

class Node;

class Action {
public:
    // Hits start and drop actions by the thousand a second: their blocks are recycled.
    ENG_POOLED_NEW
    virtual ~Action() = default;
    // Binds the action to its node and rewinds it.
    virtual void start(Node* target);
    // Advances by dt seconds; returns the time left over once the action finished (>= 0), or a
    // negative value while it still runs.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Total length in seconds; negative for actions that never end.
    virtual float duration() const = 0;
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

using ActionPtr = std::unique_ptr<Action>;
// The members of a sequence or parallel, in blocks of the pool.
using ActionList = std::vector<ActionPtr, PoolAllocator<ActionPtr>>;

// An action over a fixed duration, driven by progress t in 0..1.
class TimedAction : public Action {
public:
    explicit TimedAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    // Applies progress t (0 at start, 1 at the end).
    virtual void apply(float t) = 0;

protected:
    virtual void begin() {}  // reads the target's start state

private:
    float duration_;
    float elapsed_ = 0;
    bool done_ = false;
};

enum class Ease { Linear, QuartOut, ExpoInOut, ElasticInOut };
// The eased progress for t in 0..1; every ease maps 0 to 0 and 1 to 1.
float easeValue(Ease e, float t);

namespace act {

ActionPtr moveBy(float d, Vec2 delta);
ActionPtr moveTo(float d, Vec2 to);
ActionPtr jumpBy(float d, Vec2 delta, float height, int jumps);
ActionPtr scaleTo(float d, float s);
ActionPtr scaleTo(float d, float sx, float sy);
ActionPtr fadeIn(float d);
ActionPtr fadeOut(float d);
ActionPtr fadeTo(float d, int opacity);
ActionPtr delay(float d);
ActionPtr call(std::function<void()> fn);
ActionPtr removeSelf();
// Frame animation: shows each image for `frameTime` seconds on a Sprite target.
ActionPtr animate(const std::vector<std::string>& images, float frameTime);
// Runs `inner` on eased time. A sequence or parallel of total length D steps its members at eased
// time too, forwards only: where the curve swings back it holds, where it passes the end it has ended.
// An endless inner action runs uneased.
ActionPtr ease(Ease e, ActionPtr inner);
ActionPtr sequence(ActionList steps);
// The same for the few steps seq() is mostly given, kept in place rather than in a list.
ActionPtr sequence(std::array<ActionPtr, 2> steps);
ActionPtr sequence(std::array<ActionPtr, 3> steps);
ActionPtr sequence(std::array<ActionPtr, 4> steps);
ActionPtr parallel(ActionList actions);
ActionPtr repeatForever(ActionPtr inner);

// seq(a, b, c) and par(a, b) build the vector for you.
template <class... A>
ActionPtr seq(A&&... a) {
    if constexpr (sizeof...(a) >= 2 && sizeof...(a) <= 4) {
        return sequence(std::array<ActionPtr, sizeof...(a)>{ActionPtr(std::forward<A>(a))...});
    } else {
        ActionList v;
        v.reserve(sizeof...(a));
        (v.push_back(std::forward<A>(a)), ...);
        return sequence(std::move(v));
    }
}
template <class... A>
ActionPtr par(A&&... a) {
    ActionList v;
    v.reserve(sizeof...(a));
    (v.push_back(std::forward<A>(a)), ...);
    return parallel(std::move(v));
}

}  // namespace act
}  // namespace eng
