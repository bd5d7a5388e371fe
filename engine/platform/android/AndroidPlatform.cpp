#include "engine/platform/android/AndroidPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/Redraw.h"
#include "engine/platform/android/AndroidAudio.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace eng {

// The surface's view: touches arrive in surface pixels, so the frame is the surface.
class AndroidView : public View {
public:
    AndroidView(std::string title, const AndroidPlatform* platform)
        : View(std::move(title)), platform_(platform) {}
    Size frameSize() const override {
        Size s = platform_ ? platform_->surfaceSize() : Size{};
        return s.width > 0 && s.height > 0 ? s : designSize();
    }
    void detach() { platform_ = nullptr; }

private:
    const AndroidPlatform* platform_;
};

namespace {
AndroidPlatform* installedPlatform = nullptr;
}  // namespace

AndroidPlatform::AndroidPlatform() { installedPlatform = this; }

AndroidPlatform::~AndroidPlatform() {
    if (view_) view_->detach();
    if (installedPlatform == this) installedPlatform = nullptr;
}

AndroidPlatform* AndroidPlatform::current() { return installedPlatform; }

bool AndroidPlatform::create(const std::string& filesDir, const std::string& assetDir) {
    if (launched_) {
        if (filesDir == filesDir_ && assetDir == assetDir_) return true;
        // Its store is open there; another folder would be an empty store under a running game.
        log("onCreate: the game plays on %s already; the files directory %s is refused", filesDir_.c_str(),
            filesDir.c_str());
        return false;
    }
    if (!Files::setWritableDir(filesDir)) {
        created_ = false;
        log("the files directory %s cannot be used", filesDir.c_str());
        return false;
    }
    Files::setAssetDir(assetDir);
    created_ = true;
    filesDir_ = filesDir;
    assetDir_ = assetDir;
    if (androidAudio() == nullptr) installAndroidAudio();
    // Before the host makes its view, which asks for these attributes.
    if (app_ && !launched_) app_->initGLContextAttributes();
    return true;
}

bool AndroidPlatform::assetsComplete() {
    std::string why;
    if (!app_ || app_->assetsComplete(why)) return true;
    log("the game's files are incomplete: %s", why.c_str());
    return false;
}

GLAttributes AndroidPlatform::contextAttributes() { return View::glAttributes(); }

std::shared_ptr<View> AndroidPlatform::createView(const std::string& title) {
    if (!view_) view_ = std::make_shared<AndroidView>(title, this);
    return view_;
}

int AndroidPlatform::run(App& app) {
    app_ = &app;
    return 0;
}

bool AndroidPlatform::makeRenderer() {
    // The old context is gone with every texture, atlas page and glyph in it: the old renderer's names
    // mean nothing now, and deleting them before anything new exists touches nothing.
    renderer_.reset();
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->init(*view_)) {
        log("the GL renderer could not be made");
        return false;
    }
    renderer_ = std::move(renderer);
    Redraw::request();
    return true;
}

bool AndroidPlatform::surfaceCreated() {
    if (!app_) {
        log("a surface arrived before the app was handed over");
        return false;
    }
    if (!created_) {
        // Without onCreate there is no files folder: the game would open its store elsewhere.
        log("onSurfaceCreated before onCreate: refused, the game launches only on its files directory");
        return false;
    }
    frameRefused_ = false;
    lastFrame_.reset();
    if (!launched_) {
        if (!app_->launch()) {
            logFailure();
            log("the game refused to launch");
            return false;
        }
        if (!view_) {
            log("the game did not make its view");
            return false;
        }
        launched_ = true;
        // The tree is flattened only for a frame that is drawn (or captured).
        Director::get().setDrawOnDemand(true);
    }
    return makeRenderer();
}

void AndroidPlatform::surfaceChanged(int width, int height, float density) {
    const int w = std::clamp(width, 0, kMaxSurfaceSide), h = std::clamp(height, 0, kMaxSurfaceSide);
    const float dpi = std::isfinite(density) ? std::clamp(density, kMinDensity, kMaxDensity) : 1.0f;
    if (w != width || h != height || dpi != density) {
        log("onSurfaceChanged: %d x %d at density %g taken as %d x %d at %g", width, height, double(density),
            w, h, double(dpi));
    }
    surface_ = {float(w), float(h)};
    density_ = dpi;
    Redraw::request();
}

void AndroidPlatform::refuseOnce(bool& logged, const char* what) {
    if (logged) return;
    logged = true;
    log("%s", what);
}

bool AndroidPlatform::drawFrame() {
    Director& d = Director::get();
    if (!launched_ || !renderer_) {
        refuseOnce(frameRefused_, "onDrawFrame before a surface made the game's context: nothing runs");
        return true;
    }
    if (d.isEnding()) {
        logFailure();
        return false;
    }
    if (paused_ || !d.isAnimating()) {
        // The view still swaps what it is handed: the last frame again, with no time passing.
        lastFrame_.reset();
        present();
        return true;
    }
    Clock::time_point now = Clock::now();
    // The director clamps the step, as on every backend; the first frame after a pause or a new
    // surface gets the nominal interval.
    float step = lastFrame_ ? std::chrono::duration<float>(now - *lastFrame_).count() : d.frameInterval();
    lastFrame_ = now;
    d.mainLoop(step);
    present();
    if (!d.isEnding()) return true;
    logFailure();
    return false;
}

// The process lives on (an activity made later finds the same game), so the reason goes to the log
// once, as the activity closes, instead of the game killing the process.
void AndroidPlatform::logFailure() {
    if (failureLogged_ || app_ == nullptr) return;
    const std::string why = app_->failure();
    if (why.empty()) return;
    failureLogged_ = true;
    log("%s", why.c_str());
}

void AndroidPlatform::present() {
    const int w = int(surface_.width), h = int(surface_.height);
    // The view swaps after every frame callback, and a swapped buffer's pixels are gone: a frame that
    // changed nothing is drawn again from the batches already on the GPU, with no tree flattened, no
    // text laid out and no vertices sent.
    if (!Redraw::take() && renderer_->repeatWindowFrame(w, h)) return;
    renderer_->drawToWindow(Director::get().drawList(), w, h);
}

void AndroidPlatform::touch(TouchPhase phase, int pointerId, float x, float y) {
    if (!launched_ || !view_) return;
    InputDispatcher& input = Director::get().input();
    Vec2 p = view_->frameToDesign({x, y});
    switch (phase) {
        case TouchPhase::Began:
            input.touchDown(pointerId, p);
            break;
        case TouchPhase::Moved:
            input.touchMove(pointerId, p);
            break;
        case TouchPhase::Ended:
            input.touchUp(pointerId, p);
            break;
        case TouchPhase::Cancelled:
            input.touchCancel(pointerId);
            break;
    }
}

void AndroidPlatform::backKey() {
    if (launched_) Director::get().input().keyReleased(kKeyBack);
}

void AndroidPlatform::pause() {
    if (paused_) return;
    paused_ = true;
    lastFrame_.reset();
    // The view's ACTION_CANCEL normally came first; a touch it missed must not stay held while away.
    if (launched_) Director::get().input().touchCancelAll();
    if (launched_ && app_) app_->enterBackground();
    if (AndroidAudio* audio = androidAudio()) audio->pauseOutput();
}

void AndroidPlatform::resume() {
    if (!paused_) return;
    paused_ = false;
    lastFrame_.reset();
    if (launched_ && app_) app_->enterForeground();
    if (AndroidAudio* audio = androidAudio()) audio->resumeOutput();
}

bool AndroidPlatform::captureFrame(const DrawList& list, const std::string& path) {
    if (!renderer_) return false;
    renderer_->render(list);
    auto px = renderer_->readPixels();
    return writePng(path, renderer_->designWidth(), renderer_->designHeight(), px);
}

}  // namespace eng
