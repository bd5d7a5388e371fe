// The browser backend: a WebGL 1 context (GL ES 2) on the page's canvas drawn by the shared GL
// renderer, touches and the mouse as touches, Escape and Backspace as the back key, and the browser's
// animation frames as the frame loop.
//
// A hidden page (visibilitychange) or one the browser puts away (pagehide) is the app's background,
// as on a phone: the app hears of it, the frame loop stops, the sound output is suspended and the
// screen lock let go; the page shown again (or brought back by pageshow) undoes all of it in reverse,
// and the first frame back steps one frame interval, not the time away.
//
// The screen is kept on while the view asks for it and, when an in-play test is given, only while
// that test holds; the page hears of each change of the test as "talvex:playing" / "talvex:idle".
//
// run() returns as soon as the loop is scheduled: the page keeps the program alive and calls each
// frame. The canvas's drawing buffer follows its CSS size times the device pixel ratio, while touches
// arrive in CSS pixels, so the view's frame is the CSS size.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/core/Platform.h"
#include "engine/platform/web/WebScreenLock.h"

namespace eng {

class GlRenderer;

class WebPlatform : public Platform {
public:
    // `canvas` is the CSS selector of the page's canvas.
    explicit WebPlatform(std::string canvas = "#canvas");
    ~WebPlatform() override;

    // Makes the WebGL context and the renderer (once); null, logged, when WebGL is not there.
    std::shared_ptr<View> createView(const std::string& title) override;
    // Launches the app and schedules the frame loop; 1 when the launch or the view fails.
    int run(App& app) override;
    bool captureFrame(const DrawList& list, const std::string& path) override;

    // One frame: input has already arrived through the event callbacks.
    void frame();
    // The page was hidden or shown again: the app goes to the background or comes back.
    void setHidden(bool hidden);
    // While `inPlay` holds the player is in the middle of something (checked once a frame).
    void setInPlay(std::function<bool()> inPlay);
    // The CSS size of the canvas, in which touches are reported.
    Size cssSize() const;

private:
    struct Canvas;
    void registerEvents();
    void fitDrawingBuffer(int& width, int& height);
    void renewInPlay();
    void stopLoop();
    void renewScreenLock();

    std::string selector_;
    std::unique_ptr<Canvas> canvas_;
    App* app_ = nullptr;
    double lastFrameMs_ = -1;
    bool hidden_ = false;
    bool loopOver_ = false;
    std::function<bool()> inPlayTest_;
    bool inPlay_ = false;
    WebScreenLock screenLock_;
};

}  // namespace eng
