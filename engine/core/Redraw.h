// Whether the next frame can look different from the last one drawn. Whatever changes the picture
// (a node's setter handed a new value, a child added or removed, a scene change or fade, a touch)
// marks it; a backend that draws asks once per frame and draws and presents only when it is due. A
// backend also marks it for what the tree does not know of: a resized window, an exposed one, a GL
// context made anew. Starts due, so the first frame is always drawn.
#pragma once

namespace eng {

class Redraw {
public:
    // The one call that says: draw the next frame.
    static void request() { due_ = true; }
    static bool due() { return due_; }
    // True when due, and clears it: the backend is about to draw.
    static bool take() {
        const bool was = due_;
        due_ = false;
        return was;
    }

private:
    static bool due_;
};

}  // namespace eng
