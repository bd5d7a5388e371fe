// The browser backend: a WebGL 1 context (GL ES 2) on the page's canvas drawn by the shared GL
// renderer, touches and the mouse as touches, Escape and Backspace as the back key, and the browser's
// animation frames as the frame loop.
//
// A hidden page (visibilitychange) or one the browser puts away (pagehide) is the app's background,
// as on a phone: the app hears of it, the frame loop stops, the sound output is suspended and the
// screen lock let go; the page shown again (or brought back by pageshow) undoes all of it in reverse,
// and the first frame back steps one frame interval, not the time away. Each frame's step is the
// animation frames' interval put on the step grid (StepGrid). The run log hears of the page hidden and
// shown, and of another tab taking the game over.
//
// The screen is kept on while the view asks for it and, when an in-play test is given, only while
// that test holds; the page hears of each change of the test as "talvex:playing" / "talvex:idle".
//
// A WebGL context that cannot be made at the start (a browser whose GPU process is still starting)
// is asked for again a few times, a short wait apart, before the game is said to be unable to start.
// A context the browser takes away (webglcontextlost: a phone's app in the background, a GPU reset)
// is asked back; once restored, a new renderer makes every texture, atlas page and glyph again, as the
// Android backend does for a new surface, and asks for a redraw (Redraw). Until then the game runs on
// and draws nothing.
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
#include "engine/runlog/StepGrid.h"

namespace eng {

class GlRenderer;

class WebPlatform : public Platform {
public:
    // `canvas` is the CSS selector of the page's canvas.
    explicit WebPlatform(std::string canvas = "#canvas");
    ~WebPlatform() override;

    // Makes the WebGL context and the renderer (once); null, logged, when WebGL is not there.
    std::shared_ptr<View> createView(const std::string& title) override;
    // Launches the app and schedules the frame loop once there is a WebGL context; 1 when the launch
    // or the view fails at once. Every failure, at once or after the last try for a context, is also
    // reported to the failure callback.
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
    // What the page shows when the game cannot start.
    void setOnFailure(std::function<void()> onFailure) { onFailure_ = std::move(onFailure); }
    // One more try for a context at the start.
    void retryContext();
    // The browser took the context away, or gave it back.
    void contextLost();
    void contextRestored();

    // Tries for a context at the start, and the wait between them.
    static constexpr int kContextTries = 5;
    static constexpr int kContextRetryMs = 300;

private:
    struct Canvas;
    bool makeContext();
    bool makeRenderer();
    int launch();
    int fail();
    void registerEvents();
    void fitDrawingBuffer(int& width, int& height);
    void renewInPlay();
    void stopLoop();
    void renewScreenLock();

    std::string selector_;
    std::unique_ptr<Canvas> canvas_;
    App* app_ = nullptr;
    double lastFrameMs_ = -1;
    StepGrid stepGrid_;
    bool hidden_ = false;
    bool loopOver_ = false;
    int contextTries_ = 0;
    bool contextLost_ = false;
    std::function<void()> onFailure_;
    std::function<bool()> inPlayTest_;
    bool inPlay_ = false;
    WebScreenLock screenLock_;
};

}  // namespace eng
