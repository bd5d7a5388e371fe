#include "engine/core/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {

// Insertion stamps only ever grow, so sorting by (local order, stamp) keeps equal orders stable.
unsigned long long nextArrival = 0;

Rect boundingBox(const Affine& m, Size s) {
    Vec2 p[4] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({0, s.height}),
                 m.apply({s.width, s.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // A parent holds a reference to each child, so a child freed under its parent was released once
    // too often somewhere; the parent would draw a freed node next frame.
    assert(parent_ == nullptr && "freed while its parent still holds it");
    assert(!running_ && "freed while part of the running scene");
    Director& director = Director::get();
    if (hadActions_) director.actions().forget(this);
    if (hadTimers_) director.scheduler().removeTimers(this);
    if (updateEnabled_) director.scheduler().removeUpdate(this);
    // A listener may outlive its node inside the dispatcher's claims; it must not reach back here.
    for (auto& l : touchListeners_) l->owner = nullptr;
    for (auto& l : keyListeners_) l->owner = nullptr;
    for (Node* child : children_) {
        assert(child->parent_ == this);
        child->parent_ = nullptr;
        child->release();
    }
}

bool Node::isAncestorOf(const Node* node) const {
    for (const Node* n = node; n != nullptr; n = n->parent_)
        if (n == this) return true;
    return false;
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child, int localOrder, int tag) {
    // A node under itself would make every walk of the tree endless.
    assert(child == nullptr || !child->isAncestorOf(this));
    if (child == nullptr || child == this) return;
    if (child->parent_ != nullptr) {
        log("Node::addChild: the %s already has a parent", child->className().c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localOrder_ = localOrder;
    if (tag != -1) child->tag_ = tag;
    insertChild(child);
    Redraw::request();
    if (running_) child->setRunningTree(true);
}

void Node::insertChild(Node* child) {
    child->arrival_ = ++nextArrival;
    // After every sibling of lower or equal order: the newest of equal orders is drawn last.
    auto at = std::upper_bound(children_.begin(), children_.end(), child,
                               [](const Node* a, const Node* b) { return a->localOrder_ < b->localOrder_; });
    children_.insert(at, child);
}

void Node::removeChild(Node* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    assert((it != children_.end()) == (child != nullptr && child->parent_ == this) &&
           "the child's parent and the parent's children disagree");
    if (it == children_.end()) return;
    children_.erase(it);
    Redraw::request();
    child->parent_ = nullptr;
    child->setRunningTree(false);
    // The last reference going here frees the child only after the frame.
    child->release();
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    if (children_.empty()) return;
    Redraw::request();
    NodeList old;
    old.swap(children_);
    for (Node* child : old) {
        assert(child->parent_ == this);
        child->parent_ = nullptr;
        child->setRunningTree(false);
        child->release();
    }
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::setRunningTree(bool running) {
    if (running_ == running) return;
    running_ = running;
    if (running)
        onEnter();
    else
        onExit();
    // A hook may add or remove children: walk a copy and skip those that left meanwhile.
    const NodeList kids = children_;
    for (Node* child : kids)
        if (child->parent_ == this) child->setRunningTree(running && running_);
    // A child may only run inside a running parent.
    assert(running_ ||
           std::none_of(children_.begin(), children_.end(), [](const Node* c) { return c->running_; }));
}

void Node::onEnter() {}
void Node::onExit() {}

// ---------------------------------------------------------------- transform

void Node::renewLocalTransform() const {
    // Most nodes never turn: cos and sin of +0 are exactly 1 and +0, without asking the maths library.
    const bool straight = rotation_ == 0 && !std::signbit(rotation_);
    const float rad = rotation_ * 3.14159265358979323846f / 180.0f;
    const float cs = straight ? 1.0f : std::cos(rad), sn = straight ? 0.0f : std::sin(rad);
    // Clockwise rotation in a y-up space: (1, 0) turns towards (0, -1).
    Affine m{cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, 0, 0};
    const Vec2 anchorPoint{anchor_.x * size_.width, anchor_.y * size_.height};
    const Vec2 shifted = m.apply(anchorPoint);
    m.tx = pos_.x - shifted.x;
    m.ty = pos_.y - shifted.y;
    local_ = m;
    localStale_ = false;
}

Affine Node::toWorldTransform() const {
    Affine m = toParentTransform();
    for (const Node* p = parent_; p != nullptr; p = p->parent_) m = p->toParentTransform() * m;
    return m;
}

Rect Node::boundsInParent() const { return boundingBox(toParentTransform(), size_); }

Rect Node::boundsInWorld() const { return boundingBox(toWorldTransform(), size_); }

// ---------------------------------------------------------------- appearance and order

void Node::setOpacity(int o) {
    o = std::clamp(o, 0, 255);
    if (o == opacity_) return;
    opacity_ = o;
    Redraw::request();
}

int Node::displayedOpacity() const {
    if (parent_ == nullptr || !parent_->cascadeOpacity_) return opacity_;
    return opacity_ * parent_->displayedOpacity() / 255;
}

bool Node::visibleInTree() const {
    for (const Node* n = this; n != nullptr; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setLocalOrder(int z) {
    localOrder_ = z;
    if (parent_ == nullptr) return;
    Redraw::request();
    // Re-inserted as the newest of its order, as if added again.
    auto& sib = parent_->children_;
    auto at = std::find(sib.begin(), sib.end(), this);
    assert(at != sib.end() && "the node is missing from its parent's children");
    sib.erase(at);
    parent_->insertChild(this);
}

// ---------------------------------------------------------------- update, actions, timers

void Node::enableUpdate() {
    if (updateEnabled_) return;
    updateEnabled_ = true;
    Director::get().scheduler().addUpdate(this);
}

void Node::disableUpdate() {
    if (!updateEnabled_) return;
    updateEnabled_ = false;
    Director::get().scheduler().removeUpdate(this);
}

void Node::update(float) {}

Action* Node::runAction(std::unique_ptr<Action> action, int tag) {
    if (!action) return nullptr;
    if (tag != -1) action->setTag(tag);
    action->start(this);
    hadActions_ = true;
    return Director::get().actions().add(this, std::move(action));
}

void Node::stopAllActions() {
    if (hadActions_) Director::get().actions().stopAll(this);
}

void Node::stopActionsByTag(int tag) {
    if (hadActions_) Director::get().actions().stopByTag(this, tag);
}

int Node::runningActionCount() const { return hadActions_ ? Director::get().actions().count(this) : 0; }

void Node::scheduleOnce(const std::string& name, float delay, std::function<void()> fn) {
    hadTimers_ = true;
    Director::get().scheduler().addTimer(this, name, 0, delay, true, false, [fn = std::move(fn)](float) {
        if (fn) fn();
    });
}

void Node::schedule(const std::string& name, float interval, std::function<void(float)> fn, float delay,
                    bool paused) {
    hadTimers_ = true;
    Director::get().scheduler().addTimer(this, name, interval, delay, false, paused, std::move(fn));
}

void Node::unschedule(const std::string& name) {
    if (hadTimers_) Director::get().scheduler().removeTimer(this, name);
}

void Node::unscheduleAll() {
    if (hadTimers_) Director::get().scheduler().removeTimers(this);
}

bool Node::isScheduled(const std::string& name) const {
    return hadTimers_ && Director::get().scheduler().hasTimer(this, name);
}

// ---------------------------------------------------------------- input

void Node::addTouchListener(std::shared_ptr<TouchListener> l) {
    if (!l) return;
    l->owner = this;
    touchListeners_.push_back(std::move(l));
}

void Node::removeTouchListener(const std::shared_ptr<TouchListener>& l) {
    auto it = std::find(touchListeners_.begin(), touchListeners_.end(), l);
    if (it == touchListeners_.end()) return;
    (*it)->owner = nullptr;
    touchListeners_.erase(it);
}

void Node::addKeyListener(std::shared_ptr<KeyListener> l) {
    if (!l) return;
    l->owner = this;
    keyListeners_.push_back(std::move(l));
}

void Node::removeKeyListener(const std::shared_ptr<KeyListener>& l) {
    auto it = std::find(keyListeners_.begin(), keyListeners_.end(), l);
    if (it == keyListeners_.end()) return;
    (*it)->owner = nullptr;
    keyListeners_.erase(it);
}

void Node::draw(DrawList&, const Affine&, int) const {}

}  // namespace eng
