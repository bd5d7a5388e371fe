// The scene-graph node: a transform, a colour and opacity, visibility, draw orders, children, and the
// node's own actions, timers and per-frame update.
//
// A parent holds a reference to each child. Children are kept sorted by local draw order, stable for
// equal values (so "added after" means "drawn above"). Actions, timers and the update run only while the
// node is part of the running scene and the scene clock is not paused.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Redraw.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;
// A node's children, in blocks of the pool: missiles and effects come and go with lists of their own.
using NodeList = std::vector<Node*, PoolAllocator<Node*>>;

class Action;
class DrawList;
class TouchListener;
class KeyListener;

class Node : public Ref {
public:
    Node();
    ~Node() override;

    // Class name for tools and the headless dump ("Node", "Sprite", "GameScene", ...).
    virtual std::string className() const { return "Node"; }

    // --- tree ---
    void addChild(Node* child, int localOrder = 0, int tag = -1);
    void removeChild(Node* child);  // the child is freed after the frame unless retained elsewhere
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    const NodeList& children() const { return children_; }
    Node* childByTag(int tag) const;  // first direct child with the tag, or null
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // True while the node is in the tree of the running scene.
    bool isRunning() const { return running_; }

    // --- transform ---
    void setPosition(Vec2 p) {
        if (p == pos_) return;
        pos_ = p;
        transformChanged();
    }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 position() const { return pos_; }
    // Anchor relative to the content size: (0.5, 0.5) centres the content on the position.
    void setAnchor(Vec2 a) {
        if (a == anchor_) return;
        anchor_ = a;
        transformChanged();
    }
    Vec2 anchor() const { return anchor_; }
    void setContentSize(Size s) {
        if (s == size_) return;
        size_ = s;
        transformChanged();
    }
    Size contentSize() const { return size_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        if (sx == scaleX_ && sy == scaleY_) return;
        scaleX_ = sx;
        scaleY_ = sy;
        transformChanged();
    }
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Clockwise, in degrees.
    void setRotation(float deg) {
        if (deg == rotation_) return;
        rotation_ = deg;
        transformChanged();
    }
    float rotation() const { return rotation_; }

    // Local content space -> parent space (anchor, scale, rotation, position). Kept until one of
    // them changes: most nodes of a frame did not move since the last.
    const Affine& toParentTransform() const {
        if (localStale_) renewLocalTransform();
        return local_;
    }
    // Local content space -> world (scene) space.
    Affine toWorldTransform() const;
    Vec2 toWorld(Vec2 local) const { return toWorldTransform().apply(local); }
    Vec2 toLocal(Vec2 world) const { return toWorldTransform().inverse().apply(world); }
    // The content rectangle's bounding box in the parent's space.
    Rect boundsInParent() const;
    // The content rectangle's bounding box in world space.
    Rect boundsInWorld() const;

    // --- appearance ---
    void setTint(Color3 c) {
        if (c == tint_) return;
        tint_ = c;
        Redraw::request();
    }
    Color3 tint() const { return tint_; }
    void setOpacity(int o);  // clamped to 0..255
    int opacity() const { return opacity_; }
    // With cascading on, the node's opacity multiplies its children's (button containers, buttons).
    void setCascadeOpacity(bool on) {
        if (on == cascadeOpacity_) return;
        cascadeOpacity_ = on;
        Redraw::request();
    }
    bool cascadeOpacity() const { return cascadeOpacity_; }
    // Opacity as drawn: own opacity times the cascading ancestors'.
    int displayedOpacity() const;
    void setVisible(bool v) {
        if (v == visible_) return;
        visible_ = v;
        Redraw::request();
    }
    bool visible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool visibleInTree() const;

    // --- draw order ---
    void setLocalOrder(int z);
    int localOrder() const { return localOrder_; }
    // Non-zero global orders are drawn after everything of lower global order, across branches.
    void setGlobalOrder(float z) {
        if (z == globalOrder_) return;
        globalOrder_ = z;
        Redraw::request();
    }
    float globalOrder() const { return globalOrder_; }

    // --- per-frame update: update(dt) is called once per frame while enabled ---
    void enableUpdate();
    void disableUpdate();
    bool updateEnabled() const { return updateEnabled_; }
    virtual void update(float dt);

    // --- actions (run on the scene clock, in real time) ---
    Action* runAction(std::unique_ptr<Action> action, int tag = -1);
    void stopAllActions();
    void stopActionsByTag(int tag);
    int runningActionCount() const;

    // --- timers (identity: this node plus the name) ---
    // One-shot: fn runs once, `delay` seconds from now. Registering the same name again while pending
    // only changes its delay.
    void scheduleOnce(const std::string& name, float delay, std::function<void()> fn);
    // Repeating: fn(elapsed since the last call) every `interval` seconds (0 = every frame), first after
    // `delay`. Registering the same name again only changes its interval.
    void schedule(const std::string& name, float interval, std::function<void(float)> fn, float delay = 0,
                  bool paused = false);
    void unschedule(const std::string& name);
    void unscheduleAll();
    bool isScheduled(const std::string& name) const;

    // --- input: listeners ordered by this node's place in the drawn scene (top-most first) ---
    void addTouchListener(std::shared_ptr<TouchListener> l);
    void removeTouchListener(const std::shared_ptr<TouchListener>& l);
    void addKeyListener(std::shared_ptr<KeyListener> l);
    void removeKeyListener(const std::shared_ptr<KeyListener>& l);

    // --- lifecycle hooks ---
    virtual void onEnter();  // the node joined the running scene
    virtual void onExit();   // the node left it

    // Appends what this node itself draws (not its children) with its world transform and opacity.
    virtual void draw(DrawList& list, const Affine& world, int opacity) const;

private:
    friend class Director;         // enters and leaves scenes
    friend class InputDispatcher;  // reads the listeners
    friend class ActionManager;    // keeps the index of the node's slot

    void insertChild(Node* child);
    bool isAncestorOf(const Node* node) const;  // node is this one or lies under it
    void setRunningTree(bool running);
    void renewLocalTransform() const;
    void transformChanged() {
        localStale_ = true;
        Redraw::request();
    }

    Node* parent_ = nullptr;
    NodeList children_;
    int tag_ = -1;
    bool running_ = false;
    Vec2 pos_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    mutable Affine local_;
    mutable bool localStale_ = true;
    Color3 tint_ = kWhite;
    int opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool visible_ = true;
    int localOrder_ = 0;
    float globalOrder_ = 0;
    unsigned long long arrival_ = 0;  // insertion stamp that keeps equal local orders stable
    bool updateEnabled_ = false;
    // Set once the node has had actions or timers, so freeing a node that never had any stays cheap.
    bool hadActions_ = false;
    bool hadTimers_ = false;
    int actionSlot_ = -1;  // the node's slot in the action manager, once it has had an action
    std::vector<std::shared_ptr<TouchListener>> touchListeners_;
    std::vector<std::shared_ptr<KeyListener>> keyListeners_;
};

}  // namespace eng
