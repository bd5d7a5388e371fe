// Touch and key input. Coordinates are design units, origin bottom-left.
//
// A touch listener is bound to a node: listeners are asked in the order the scene is drawn, top-most
// first. began() claims a touch by returning true; only a claiming listener then gets moved/ended/
// cancelled for it. A swallowing listener that claims a touch hides it from every listener below.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Node;
class RunRecorder;

struct Touch {
    int id = 0;
    Vec2 location;  // where it is now
    Vec2 previous;  // where it was at the last event
    Vec2 start;     // where it began
};

class TouchListener {
public:
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;
    bool swallow = false;
    bool enabled = true;
    Node* owner = nullptr;  // set when added to a node
};

enum KeyCode : int { kKeyBack = 6 };

// Keys, and the keyboard focus itself: a window that loses it (the player switched to another
// window) reports focusChanged(false), and true when it comes back. A swallowing listener hides the
// keys it hears from every listener below it (a screen laid over a scene); the focus reaches all.
class KeyListener {
public:
    std::function<void(int code)> released;
    std::function<void(bool focused)> focusChanged;
    bool swallow = false;
    bool enabled = true;
    Node* owner = nullptr;
};

// Delivers events to the listeners of the running scene. The director owns one.
//
// Events are delivered at once, when the backend reports them (between frames): a touch that begins
// before a frame is seen by that frame's timers and updates.
class InputDispatcher {
public:
    void touchDown(int id, Vec2 p);
    void touchMove(int id, Vec2 p);
    void touchUp(int id, Vec2 p);
    void touchCancel(int id);
    // The id a run log gives touchCancelAll().
    static constexpr int kAllTouches = -1;
    // Ends every touch in progress as cancelled: the window lost the focus or went to the background,
    // so their releases will not come here.
    void touchCancelAll();
    void keyReleased(int code);
    // Losing the focus cancels every touch in progress first.
    void focusChanged(bool focused);

    // Forgets every touch in progress without telling anyone (the director's reset).
    void clear() { touches_.clear(); }

private:
    struct Active {
        Touch touch;
        std::vector<std::shared_ptr<TouchListener>> claimed;  // in the order they claimed it
    };
    void finish(int id, Vec2 p, bool cancelled);
    // The active run recorder, when this call is input from outside that it must hear; null otherwise.
    RunRecorder* outsideRecorder() const;
    // The key listeners of the running scene, top-most first.
    std::vector<std::shared_ptr<KeyListener>> keyListeners() const;

    std::map<int, Active> touches_;
    // Entry points running now: only the outermost, and only between frames, is input from outside.
    int depth_ = 0;
};

}  // namespace eng
