/*
 * Registers the browser callbacks for one canvas and turns them into dispatcher calls in design
 * units. The mouse callbacks get their WebInput back through the user-data pointer, while touch
 * and key callbacks need no instance. A mouse drag begins on the canvas and sets the held flag;
 * the window's mouse handler acts only while that flag is set, and the left button's release
 * clears it.
 */
#include "engine/platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/View.h"

// clang-format off
// Where the canvas's top-left corner is in the window, for mouse events followed on the window.
EM_JS(void, talvex_canvas_origin, (const char* selector, float* x, float* y), {
    var r = document.querySelector(UTF8ToString(selector)).getBoundingClientRect();
    HEAPF32[x >> 2] = r.left;
    HEAPF32[y >> 2] = r.top;
});
// clang-format on

namespace eng {

namespace {

constexpr unsigned short kLeftButton = 0;

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    InputDispatcher& input = Director::get().input();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not change; passing those on would repeat their
        // last touch.
        if (!t.isChanged) continue;
        int id = WebInput::touchId(t.identifier);
        Vec2 p = WebInput::toDesign(float(t.targetX), float(t.targetY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input.touchDown(id, p);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input.touchMove(id, p);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                input.touchUp(id, p);
                break;
            default:
                input.touchCancel(id);
                break;
        }
    }
    // Reporting the event as handled is what keeps the browser from scrolling or making mouse
    // events of it.
    return EM_TRUE;
}

EM_BOOL onCanvasMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    if (e->button != kLeftButton || type != EMSCRIPTEN_EVENT_MOUSEDOWN) return EM_FALSE;
    static_cast<WebInput*>(self)->mouseDown(float(e->targetX), float(e->targetY));
    return EM_TRUE;
}

EM_BOOL onWindowMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* in = static_cast<WebInput*>(self);
    if (!in->mouseHeld()) return EM_FALSE;
    float ox = 0, oy = 0;
    talvex_canvas_origin(in->canvas().c_str(), &ox, &oy);
    // Client coordinates are relative to the window, so the canvas's corner is taken off: with its
    // left edge at 100, a clientX of 130 gives 30, and a pointer left of the canvas gives a
    // negative x.
    float x = float(e->clientX) - ox, y = float(e->clientY) - oy;
    // The type is tested before the button, because a move reports button 0, the same value as the
    // left button.
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        in->mouseMove(x, y);
    } else if (e->button == kLeftButton) {
        in->mouseUp(x, y);
    }
    // Left unhandled, so the browser's default action for the rest of the page goes on during a
    // drag.
    return EM_FALSE;
}

bool isBackKey(const char* key) {
    const std::string k = key;
    return k == "Escape" || k == "Backspace";
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* e, void*) {
    if (!isBackKey(e->key)) return EM_FALSE;
    Director::get().input().keyReleased(kKeyBack);
    return EM_TRUE;
}

// Sets every handler the input uses on the canvas and the window; with no `self` it takes them off.
void listen(const char* canvas, WebInput* self) {
    auto touch = self ? onTouch : nullptr;
    emscripten_set_touchstart_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_touchmove_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_touchend_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_FALSE, touch);
    emscripten_set_mousedown_callback(canvas, self, EM_FALSE, self ? onCanvasMouse : nullptr);
    auto windowMouse = self ? onWindowMouse : nullptr;
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, windowMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, windowMouse);
    // Key events bubble up to the window, so the canvas itself need not have the focus.
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, self ? onKeyUp : nullptr);
}

}  // namespace

WebInput::WebInput(std::string canvas) : canvas_(std::move(canvas)) { listen(canvas_.c_str(), this); }

// The mouse handlers hold a raw pointer to this object, so they must be taken off before it goes.
WebInput::~WebInput() { listen(canvas_.c_str(), nullptr); }

Vec2 WebInput::toDesign(float cssX, float cssY) {
    View* view = Director::get().view();
    // Before there is a view, the point passes through unchanged, still in CSS pixels.
    return view ? view->frameToDesign({cssX, cssY}) : Vec2{cssX, cssY};
}

// Folds an identifier into 1 to 1000: 0 becomes 1, -5 becomes 6 and 1234 becomes 235. A finger
// keeps its id from down to up, since the result depends on the identifier alone.
int WebInput::touchId(long identifier) { return int((identifier < 0 ? -identifier : identifier) % 1000) + 1; }

void WebInput::mouseDown(float x, float y) {
    mouseDown_ = true;
    Director::get().input().touchDown(0, toDesign(x, y));
}

void WebInput::mouseMove(float x, float y) { Director::get().input().touchMove(0, toDesign(x, y)); }

void WebInput::mouseUp(float x, float y) {
    mouseDown_ = false;
    Director::get().input().touchUp(0, toDesign(x, y));
}

}  // namespace eng
