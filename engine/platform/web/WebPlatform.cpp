#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/Redraw.h"
#include "engine/core/RunRecorder.h"
#include "engine/core/View.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/web/WebAudio.h"
#include "engine/platform/web/WebInput.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebStorage.h"
#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

// clang-format off
// visibilitychange is a phone switching apps or locking its screen; pagehide a page the browser
// unloads or keeps in its back-forward cache, from which pageshow brings it back.
EM_JS(void, talvex_watch_page, (void* platform), {
    var away = function(hidden) { Module._talvex_page_away(platform, hidden ? 1 : 0); };
    document.addEventListener('visibilitychange', function() { away(document.hidden); });
    window.addEventListener('pagehide', function() { away(true); });
    window.addEventListener('pageshow', function(e) { if (e.persisted && !document.hidden) away(false); });
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void talvex_page_away(void* platform, int away) {
    static_cast<eng::WebPlatform*>(platform)->setHidden(away != 0);
}

namespace eng {

namespace {

// The canvas's view: its frame is the canvas's CSS size, the unit touches and the mouse report in.
class CanvasView : public View {
public:
    CanvasView(std::string title, const WebPlatform* platform)
        : View(std::move(title)), platform_(platform) {}
    Size frameSize() const override { return platform_ ? platform_->cssSize() : designSize(); }
    void detach() { platform_ = nullptr; }

private:
    const WebPlatform* platform_;
};

void frameCallback(void* platform) { static_cast<WebPlatform*>(platform)->frame(); }

void retryCallback(void* platform) { static_cast<WebPlatform*>(platform)->retryContext(); }

// True: the default is prevented, which tells the browser the page wants the context back.
EM_BOOL onContextLost(int, const void*, void* platform) {
    static_cast<WebPlatform*>(platform)->contextLost();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* platform) {
    static_cast<WebPlatform*>(platform)->contextRestored();
    return EM_TRUE;
}

}  // namespace

struct WebPlatform::Canvas {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<GlRenderer> renderer;
    std::shared_ptr<CanvasView> view;
    std::unique_ptr<WebInput> input;
    int bufferWidth = 0, bufferHeight = 0;
    ~Canvas() {
        if (view) view->detach();
        renderer.reset();  // its GL objects go while the context is still there
        if (context) emscripten_webgl_destroy_context(context);
    }
};

WebPlatform::WebPlatform(std::string canvas) : selector_(std::move(canvas)) {}

WebPlatform::~WebPlatform() = default;

Size WebPlatform::cssSize() const {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(selector_.c_str(), &w, &h) != EMSCRIPTEN_RESULT_SUCCESS) return {};
    return {float(w), float(h)};
}

bool WebPlatform::makeContext() {
    GLAttributes a = View::glAttributes();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;  // the page behind never shows through the letter-box bars
    attrs.depth = a.depth > 0;
    attrs.stencil = a.stencil > 0;
    attrs.antialias = EM_FALSE;  // the design-sized target is scaled whole; edges need no multisampling
    attrs.premultipliedAlpha = EM_TRUE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector_.c_str(), &attrs);
    if (context <= 0) {
        log("no WebGL context on %s (%d)", selector_.c_str(), int(context));
        return false;
    }
    if (!canvas_) canvas_ = std::make_unique<Canvas>();
    // A restored context is the canvas's old one under a new handle; the old handle is left alone,
    // since destroying it would take every event handler off the canvas.
    canvas_->context = context;
    emscripten_webgl_make_context_current(context);
    return true;
}

// The old renderer's GL names died with the lost context; deleting them touches nothing.
bool WebPlatform::makeRenderer() {
    canvas_->renderer.reset();
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->init(*canvas_->view)) return false;
    canvas_->renderer = std::move(renderer);
    // The canvas shows nothing of the game until the new context is drawn in.
    Redraw::request();
    return true;
}

std::shared_ptr<View> WebPlatform::createView(const std::string& title) {
    if (canvas_ && canvas_->view) return canvas_->view;
    if (!canvas_ && !makeContext()) return nullptr;
    canvas_->view = std::make_shared<CanvasView>(title, this);
    if (!makeRenderer()) {
        canvas_->view.reset();
        return nullptr;
    }
    return canvas_->view;
}

void WebPlatform::contextLost() {
    log("the browser took the WebGL context away");
    contextLost_ = true;
}

void WebPlatform::contextRestored() {
    contextLost_ = false;
    if (!canvas_ || !canvas_->view) return;
    if (!makeContext() || !makeRenderer()) {
        log("the WebGL context came back but cannot be drawn on");
        contextLost_ = true;
        return;
    }
    log("the WebGL context is back, every image made again");
}

void WebPlatform::registerEvents() {
    canvas_->input = std::make_unique<WebInput>(selector_);
    emscripten_set_webglcontextlost_callback(selector_.c_str(), this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(selector_.c_str(), this, EM_FALSE, onContextRestored);
    talvex_watch_page(this);
}

int WebPlatform::run(App& app) {
    app_ = &app;
    app.initGLContextAttributes();
    contextTries_ = 1;
    if (makeContext()) return launch();
    emscripten_async_call(retryCallback, this, kContextRetryMs);
    return 0;
}

void WebPlatform::retryContext() {
    ++contextTries_;
    if (makeContext()) {
        launch();
    } else if (contextTries_ < kContextTries) {
        emscripten_async_call(retryCallback, this, kContextRetryMs);
    } else {
        log("no WebGL context after %d tries", contextTries_);
        fail();
    }
}

int WebPlatform::launch() {
    if (!app_->launch()) {
        log("the game refused to launch");
        return fail();
    }
    if (!canvas_ || !canvas_->view) {
        log("the game did not open its canvas");
        return fail();
    }
    registerEvents();
    // The tree is flattened only for a frame that is drawn (or captured).
    Director::get().setDrawOnDemand(true);
    WebPage::showGame();
    emscripten_set_main_loop_arg(frameCallback, this, 0, EM_FALSE);
    renewScreenLock();
    return 0;
}

int WebPlatform::fail() {
    if (onFailure_) onFailure_();
    return 1;
}

void WebPlatform::setHidden(bool hidden) {
    if (hidden == hidden_ || !app_) return;
    hidden_ = hidden;
    if (hidden) {
        // A finger or the mouse held as the page went away never comes back up here.
        Director::get().input().touchCancelAll();
        // After the cancel, which the log holds as input of its own: a replay cancels, then hides.
        RunRecorder::note(LogEvent::PageHidden);
        app_->enterBackground();
        if (!loopOver_) emscripten_pause_main_loop();
        WebAudio::setAway(true);
    } else {
        WebAudio::setAway(false);
        lastFrameMs_ = -1;
        if (!loopOver_) emscripten_resume_main_loop();
        RunRecorder::note(LogEvent::PageShown);
        app_->enterForeground();
    }
    renewScreenLock();
}

// First asked after the launch's first frame: the test may read what the launch makes.
void WebPlatform::setInPlay(std::function<bool()> inPlay) { inPlayTest_ = std::move(inPlay); }

void WebPlatform::renewInPlay() {
    bool now = inPlayTest_ && inPlayTest_();
    if (now == inPlay_) return;
    inPlay_ = now;
    WebPage::showPlaying(now);
    renewScreenLock();
}

void WebPlatform::renewScreenLock() {
    View* view = canvas_ ? canvas_->view.get() : nullptr;
    bool wanted = view && view->keepScreenOn() && !hidden_ && !loopOver_ && (!inPlayTest_ || inPlay_);
    screenLock_.setWanted(wanted);
}

void WebPlatform::fitDrawingBuffer(int& width, int& height) {
    Size css = cssSize();
    double ratio = emscripten_get_device_pixel_ratio();
    width = std::max(1, int(std::lround(css.width * ratio)));
    height = std::max(1, int(std::lround(css.height * ratio)));
    if (width != canvas_->bufferWidth || height != canvas_->bufferHeight) {
        emscripten_set_canvas_element_size(selector_.c_str(), width, height);
        // A resized canvas starts blank.
        Redraw::request();
        canvas_->bufferWidth = width;
        canvas_->bufferHeight = height;
    }
}

void WebPlatform::frame() {
    Director& d = Director::get();
    if (WebStorage::superseded()) {
        // Another tab plays on; this one goes quiet and still, and the page tells the player. The
        // session's log ends here: a replay plays no frame after it.
        RunRecorder::note(LogEvent::Takeover);
        Audio::get().stopMusic(false);
        Audio::get().stopAllEffects();
        stopLoop();
        return;
    }
    if (d.isEnding()) {
        stopLoop();
        // The game ended itself on a fault (its store): the page says why instead of a plain end.
        if (const std::string why = app_ != nullptr ? app_->failure() : ""; !why.empty()) {
            log("%s", why.c_str());
            WebPage::showFailure(why);
        } else {
            WebPage::showEnded();
        }
        return;
    }
    double now = emscripten_get_now();
    if (!d.isAnimating()) {
        // Stopped in the background: time away is not handed to the game when it comes back.
        lastFrameMs_ = -1;
        return;
    }
    // On the grid, so the run log holds long runs of one step and its replay the very same floats.
    const float step =
        stepGrid_.quantise(lastFrameMs_ < 0 ? d.frameInterval() : (now - lastFrameMs_) / 1000.0);
    lastFrameMs_ = now;
    d.mainLoop(step);
    renewInPlay();
    // Nothing to draw on while the browser holds the context back; its restore asks for a redraw.
    if (contextLost_) return;
    int w = 0, h = 0;
    fitDrawingBuffer(w, h);
    // A frame that issues no GL work leaves the canvas as it was: the page keeps showing the last
    // picture and composites nothing new.
    if (Redraw::take()) canvas_->renderer->drawToWindow(d.drawList(), w, h);
}

void WebPlatform::stopLoop() {
    emscripten_cancel_main_loop();
    loopOver_ = true;
    renewScreenLock();
}

bool WebPlatform::captureFrame(const DrawList& list, const std::string& path) {
    if (!canvas_ || !canvas_->renderer || contextLost_) return false;
    canvas_->renderer->render(list);
    auto px = canvas_->renderer->readPixels();
    return writePng(path, canvas_->renderer->designWidth(), canvas_->renderer->designHeight(), px);
}

}  // namespace eng
