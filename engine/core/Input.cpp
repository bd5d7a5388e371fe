#include "engine/core/Input.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Redraw.h"
#include "engine/core/RunRecorder.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {

// Counts an entry point in, and out again however it returns.
struct Depth {
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    int& depth;
};

// A node with listeners and its place in the drawn frame.
struct Ranked {
    Node* node;
    float globalOrder;
};

// Walks the tree in draw order (negative local orders before their parent), hidden nodes included:
// a listener does not stop hearing because its node is not drawn.
void walk(Node* n, std::vector<Ranked>& out) {
    const auto& kids = n->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localOrder() < 0; ++i) walk(kids[i], out);
    out.push_back({n, n->globalOrder()});
    for (; i < kids.size(); ++i) walk(kids[i], out);
}

// Nodes of the running scene, the one drawn on top first.
std::vector<Node*> topMostFirst() {
    std::vector<Ranked> order;
    if (Scene* s = Director::get().runningScene()) walk(s, order);
    std::stable_sort(order.begin(), order.end(),
                     [](const Ranked& a, const Ranked& b) { return a.globalOrder < b.globalOrder; });
    std::vector<Node*> nodes;
    nodes.reserve(order.size());
    for (auto it = order.rbegin(); it != order.rend(); ++it) nodes.push_back(it->node);
    return nodes;
}

bool live(const std::shared_ptr<TouchListener>& l) { return l->owner != nullptr && l->owner->isRunning(); }

}  // namespace

void InputDispatcher::touchDown(int id, Vec2 p) {
    if (RunRecorder* r = outsideRecorder()) r->touch(TouchPhase::Down, id, p);
    const Depth inside(depth_);
    Redraw::request();
    // A second down with a known id: the old touch was lost on the way; it ends as cancelled.
    if (touches_.count(id)) touchCancel(id);
    Active active;
    active.touch = {id, p, p, p};
    // The listeners are copied before any is asked, so one removed by a handler is simply skipped.
    std::vector<std::shared_ptr<TouchListener>> asked;
    for (Node* n : topMostFirst())
        for (const auto& l : n->touchListeners_) asked.push_back(l);
    for (const auto& l : asked) {
        if (!l->enabled || !live(l) || !l->began) continue;
        if (!l->began(active.touch)) continue;
        active.claimed.push_back(l);
        if (l->swallow) break;
    }
    if (!active.claimed.empty()) touches_[id] = std::move(active);
}

void InputDispatcher::touchMove(int id, Vec2 p) {
    if (RunRecorder* r = outsideRecorder()) r->touch(TouchPhase::Move, id, p);
    const Depth inside(depth_);
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Redraw::request();
    Touch& t = it->second.touch;
    t.previous = t.location;
    t.location = p;
    const Touch now = t;
    // Copied: a handler may end the touch (a scene change) while we deliver.
    const auto claimed = it->second.claimed;
    for (const auto& l : claimed)
        if (l->enabled && live(l) && l->moved) l->moved(now);
}

void InputDispatcher::touchUp(int id, Vec2 p) {
    if (RunRecorder* r = outsideRecorder()) r->touch(TouchPhase::Up, id, p);
    const Depth inside(depth_);
    finish(id, p, false);
}

void InputDispatcher::touchCancel(int id) {
    if (RunRecorder* r = outsideRecorder()) r->touch(TouchPhase::Cancel, id, {});
    const Depth inside(depth_);
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    finish(id, it->second.touch.location, true);
}

void InputDispatcher::touchCancelAll() {
    if (RunRecorder* r = outsideRecorder()) r->touch(TouchPhase::Cancel, kAllTouches, {});
    const Depth inside(depth_);
    // The ids first: a cancelled handler may end other touches (a scene change), which are then skipped.
    std::vector<int> ids;
    ids.reserve(touches_.size());
    for (const auto& [id, active] : touches_) ids.push_back(id);
    for (int id : ids) touchCancel(id);
}

void InputDispatcher::finish(int id, Vec2 p, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Redraw::request();
    Active active = std::move(it->second);
    touches_.erase(it);
    active.touch.previous = active.touch.location;
    active.touch.location = p;
    for (const auto& l : active.claimed) {
        if (!l->enabled || !live(l)) continue;
        const auto& fn = cancelled ? l->cancelled : l->ended;
        if (fn) fn(active.touch);
    }
}

void InputDispatcher::keyReleased(int code) {
    if (RunRecorder* r = outsideRecorder()) r->keyReleased(code);
    const Depth inside(depth_);
    Redraw::request();
    for (const auto& l : keyListeners()) {
        if (!l->enabled || !l->owner || !l->owner->isRunning()) continue;
        if (l->released) l->released(code);
        if (l->swallow) return;
    }
}

void InputDispatcher::focusChanged(bool focused) {
    if (RunRecorder* r = outsideRecorder()) r->event(focused ? LogEvent::FocusGained : LogEvent::FocusLost);
    const Depth inside(depth_);
    Redraw::request();
    if (!focused) touchCancelAll();
    for (const auto& l : keyListeners())
        if (l->enabled && l->owner && l->owner->isRunning() && l->focusChanged) l->focusChanged(focused);
}

// Collected before any is called: a listener may change the tree.
std::vector<std::shared_ptr<KeyListener>> InputDispatcher::keyListeners() const {
    std::vector<std::shared_ptr<KeyListener>> asked;
    for (Node* n : topMostFirst())
        for (const auto& l : n->keyListeners_) asked.push_back(l);
    return asked;
}

RunRecorder* InputDispatcher::outsideRecorder() const {
    if (depth_ > 0 || Director::get().isInFrame()) return nullptr;
    return RunRecorder::active();
}

}  // namespace eng
