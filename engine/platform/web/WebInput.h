// The page's input as the director's touches: each finger on the canvas is a touch (id 1 and up), the
// left mouse button is touch 0, and Escape or Backspace released is the back key. Touch and mouse
// positions arrive in CSS pixels relative to the canvas, the unit of the view's frame.
//
// Handled touch events are kept from the browser (no scrolling, zooming or emulated mouse clicks).
// A drag with the mouse keeps going when the pointer leaves the canvas: moves and the release are
// followed on the whole window.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace eng {

class WebInput {
public:
    explicit WebInput(std::string canvas);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // A point in CSS pixels from the canvas's top-left corner -> design units.
    static Vec2 toDesign(float cssX, float cssY);
    // Touch ids the director sees for a browser touch identifier (0 stays the mouse's).
    static int touchId(long identifier);

    // For the event callbacks.
    void mouseDown(float x, float y);
    void mouseMove(float x, float y);
    void mouseUp(float x, float y);
    bool mouseHeld() const { return mouseDown_; }
    const std::string& canvas() const { return canvas_; }

private:
    std::string canvas_;
    bool mouseDown_ = false;
};

}  // namespace eng
