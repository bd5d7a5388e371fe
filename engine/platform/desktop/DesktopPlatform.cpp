#include "engine/platform/desktop/DesktopPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/Redraw.h"
#include "engine/core/RunRecorder.h"
#include "engine/core/View.h"
#include "engine/platform/desktop/SdlAudio.h"
#include "engine/platform/desktop/WindowPlacement.h"
#include "engine/platform/desktop/WindowRaiseRequest.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/platform/headless/ScriptPlayer.h"
#include "engine/render/DrawList.h"
#include "engine/render/Images.h"
#include "engine/runlog/StepGrid.h"

namespace eng {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A launcher timing whole launches (the launch benchmark) passes the steady clock's nanoseconds at
// which it started the process; the first frame then reports how long after that it was drawn.
void reportLaunch() {
    const char* at = std::getenv("TALVEX_LAUNCHED_AT_NS");
    if (at == nullptr) return;
    const long long start = std::strtoll(at, nullptr, 10);
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    if (start > 0 && now >= start)
        std::fprintf(stderr, "launch: first frame after %.3f ms\n", (now - start) / 1e6);
}

// A window's view. Mouse and finger positions arrive in window coordinates, not drawable pixels, so
// the frame is the window's size even where a high-DPI drawable is larger.
class DesktopView : public View {
public:
    DesktopView(std::string title, SDL_Window* w) : View(std::move(title)), window_(w) {}
    Size frameSize() const override {
        int w = 0, h = 0;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        return {float(w), float(h)};
    }
    void detach() { window_ = nullptr; }

private:
    SDL_Window* window_;
};

SDL_Window* openWindow(const std::string& title, int x, int y, int w, int h, bool withDepth) {
    GLAttributes a = View::glAttributes();
    SDL_GL_ResetAttributes();
    // Profile, major and minor all set: the minor version SDL assumes otherwise fails under GLX.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, withDepth ? a.depth : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, withDepth ? a.stencil : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    return SDL_CreateWindow(title.c_str(), x, y, w, h,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

// The usable area of every screen (without panels and docks), in desktop coordinates.
std::vector<ScreenRect> screens() {
    std::vector<ScreenRect> out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

}  // namespace

struct DesktopPlatform::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::shared_ptr<DesktopView> view;
    bool mouseDown = false;
    // The windowed size and place, kept while full screen so that leaving it (or closing) knows them.
    WindowPlacement windowed;
    ~Window() {
        if (view) view->detach();
        renderer.reset();  // its GL objects go while the context is still there
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

DesktopPlatform::DesktopPlatform() : DesktopPlatform(Options{}) {}

DesktopPlatform::DesktopPlatform(Options o) : options_(std::move(o)), created_(steadySeconds()) {}

DesktopPlatform::~DesktopPlatform() {
    savePlacement();  // a platform closed without run() (tests, benchmarks) keeps it too
    window_.reset();
    // The mixer must close before SDL does; the silent backend takes over for whatever runs after.
    if (dynamic_cast<SdlAudio*>(&Audio::get())) Audio::install(std::make_unique<NullAudio>());
    SDL_Quit();
}

GlRenderer* DesktopPlatform::renderer() const { return window_ ? window_->renderer.get() : nullptr; }

std::shared_ptr<View> DesktopPlatform::createView(const std::string& title) {
    if (window_) return window_->view;
    nameWindowClass();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("video could not start: %s", SDL_GetError());
        return nullptr;
    }
    int x = 0, y = 0, width = 0, height = 0;
    chooseGeometry(x, y, width, height);
    auto w = std::make_unique<Window>();
    w->window = openWindow(title, x, y, width, height, true);
    if (w->window) w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        // Some drivers refuse the depth or stencil size (at the window under GLX, at the context under
        // EGL); the game draws without them.
        log("GL context with depth and stencil refused (%s); trying without", SDL_GetError());
        if (w->window) SDL_DestroyWindow(w->window);
        w->window = openWindow(title, x, y, width, height, false);
        if (w->window) w->context = SDL_GL_CreateContext(w->window);
    }
    if (!w->context) {
        log("no GL ES 2 context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    w->view = std::make_shared<DesktopView>(title, w->window);
    w->renderer = std::make_unique<GlRenderer>();
    if (!w->renderer->init(*w->view)) return nullptr;
    window_ = std::move(w);
    // A request left while no window was up (a headless run held the folder) is not for this one.
    if (!options_.raiseFolder.empty()) WindowRaiseRequest(options_.raiseFolder).take();
    return window_->view;
}

bool DesktopPlatform::captureFrame(const DrawList& list, const std::string& path) {
    if (!window_) return false;
    window_->renderer->render(list);
    auto px = window_->renderer->readPixels();
    return writePng(path, window_->renderer->designWidth(), window_->renderer->designHeight(), px);
}

Size DesktopPlatform::windowSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_->window, &w, &h);
    return {float(w), float(h)};
}

Size DesktopPlatform::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_->window, &w, &h);
    return {float(w), float(h)};
}

void DesktopPlatform::resizeWindow(int w, int h) {
    if (window_) SDL_SetWindowSize(window_->window, w, h);
}

Vec2 DesktopPlatform::windowPosition() const {
    int x = 0, y = 0;
    if (window_) SDL_GetWindowPosition(window_->window, &x, &y);
    return {float(x), float(y)};
}

void DesktopPlatform::chooseGeometry(int& x, int& y, int& w, int& h) const {
    std::optional<WindowPlacement> saved;
    if (!options_.placementFile.empty()) saved = WindowPlacement::load(options_.placementFile);
    WindowPlacement given;
    given.width = options_.windowWidth;
    given.height = options_.windowHeight;
    const WindowPlacement open = WindowPlacement::opening(saved, given, options_.sizeGiven, screens());
    if (saved && saved->position && !open.position)
        log("the window's saved place (%d, %d) is on no screen now; centring it", saved->position->x,
            saved->position->y);
    w = open.width;
    h = open.height;
    x = open.position ? open.position->x : int(SDL_WINDOWPOS_CENTERED);
    y = open.position ? open.position->y : int(SDL_WINDOWPOS_CENTERED);
}

bool DesktopPlatform::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopPlatform::toggleFullscreen() {
    if (!window_) return;
    const bool toFullscreen = !isFullscreen();
    if (toFullscreen) {
        WindowPlacement& keep = window_->windowed;
        SDL_GetWindowSize(window_->window, &keep.width, &keep.height);
        ScreenPoint at;
        SDL_GetWindowPosition(window_->window, &at.x, &at.y);
        keep.position = at;
    }
    // The desktop's own mode: no mode switch, the frame is letter-boxed into the screen as into a window.
    if (SDL_SetWindowFullscreen(window_->window, toFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("full screen %s failed: %s", toFullscreen ? "on" : "off", SDL_GetError());
        return;
    }
    const WindowPlacement& back = window_->windowed;
    if (!toFullscreen && back.width > 0) {
        SDL_SetWindowSize(window_->window, back.width, back.height);
        if (back.position) SDL_SetWindowPosition(window_->window, back.position->x, back.position->y);
    }
}

bool DesktopPlatform::answerRaiseRequest() {
    if (!window_ || options_.raiseFolder.empty()) return false;
    if (!WindowRaiseRequest(options_.raiseFolder).take()) return false;
    log("another launch on this data folder asked for the game; bringing its window forward");
    if (SDL_GetWindowFlags(window_->window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_->window);
    SDL_RaiseWindow(window_->window);
    return true;
}

bool DesktopPlatform::savePlacement() const {
    if (!window_ || options_.placementFile.empty()) return false;
    WindowPlacement now = window_->windowed;
    if (!isFullscreen()) {
        SDL_GetWindowSize(window_->window, &now.width, &now.height);
        ScreenPoint at;
        SDL_GetWindowPosition(window_->window, &at.x, &at.y);
        now.position = at;
    }
    if (now.width < WindowPlacement::kMinSide || now.height < WindowPlacement::kMinSide) return false;
    return now.save(options_.placementFile);
}

bool DesktopPlatform::pumpEvents(App& app) {
    Director& d = Director::get();
    View* view = d.view();
    auto toDesign = [view](float x, float y) { return view ? view->frameToDesign({x, y}) : Vec2{x, y}; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                // Touch screens also send emulated mouse events; the finger events below carry those touches.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                window_->mouseDown = true;
                d.input().touchDown(0, toDesign(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !window_->mouseDown) break;
                d.input().touchMove(0, toDesign(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !window_->mouseDown)
                    break;
                window_->mouseDown = false;
                d.input().touchUp(0, toDesign(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Size fs = view ? view->frameSize() : Size{1, 1};
                Vec2 p = toDesign(e.tfinger.x * fs.width, e.tfinger.y * fs.height);
                int id = int(e.tfinger.fingerId % 1000) + 1;  // 0 is the mouse
                if (e.type == SDL_FINGERDOWN)
                    d.input().touchDown(id, p);
                else if (e.type == SDL_FINGERMOTION)
                    d.input().touchMove(id, p);
                else
                    d.input().touchUp(id, p);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) toggleFullscreen();
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                    e.key.keysym.sym == SDLK_AC_BACK)
                    d.input().keyReleased(kKeyBack);
                break;
            case SDL_WINDOWEVENT:
                // A new size, or a window uncovered, needs its picture again even when nothing moved.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    Redraw::request();
                // Shown and restored also arrive at start and after un-maximising: only a real return
                // from the background is reported.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    d.input().focusChanged(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    if (!inBackground_) {
                        RunRecorder::note(LogEvent::PageHidden);
                        app.enterBackground();
                    }
                    inBackground_ = true;
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                           e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    if (inBackground_) {
                        RunRecorder::note(LogEvent::PageShown);
                        app.enterForeground();
                    }
                    inBackground_ = false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

void DesktopPlatform::drawFrame() {
    // Not swapping keeps the last picture on screen: the window shows its front buffer until the next
    // swap, and the frame interval below paces the loop as vsync would.
    if (!window_ || !Redraw::take()) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_->window, &w, &h);
    window_->renderer->drawToWindow(Director::get().drawList(), w, h);
    SDL_GL_SwapWindow(window_->window);
}

void DesktopPlatform::nameWindowClass() const {
    // Desktops match the window to its menu entry by its class, which SDL reads when video starts; a
    // class the player set stays.
    if (options_.appId.empty()) return;
    setenv("SDL_VIDEO_X11_WMCLASS", options_.appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", options_.appId.c_str(), 0);
}

int DesktopPlatform::run(App& app) {
    nameWindowClass();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("SDL could not start: %s", SDL_GetError());
        return 1;
    }
    installSdlAudio();
    app.initGLContextAttributes();
    if (!app.launch()) return 1;
    if (!window_) {
        log("the game did not open a window");
        return 1;
    }
    Director& d = Director::get();
    // The tree is flattened only for a frame that is drawn (or captured).
    d.setDrawOnDemand(true);
    ScriptPlayer script(options_.script, options_.dump);
    // A scripted focus change takes the path a real one does: through SDL's queue, handled at once.
    script.setFocusSender([this, &app](bool focused) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_->window);
        e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        pumpEvents(app);
    });
    const double freq = double(SDL_GetPerformanceFrequency());
    double clock = 0;  // engine seconds, clamped like the director's, so script times match headless
    // The step script times are judged against: the fixed one, else the one the frames aim for.
    const double nominal = std::min(options_.frameStep > 0 ? float(options_.frameStep) : d.frameInterval(),
                                    Director::kMaxFrameStep);
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 due = last;
    // Real steps go on the grid, as in the browser: vsync jitters too, and a run log keeps them short.
    StepGrid grid;
    while (!d.isEnding()) {
        if (!pumpEvents(app)) break;
        if (options_.seconds >= 0 && ScriptPlayer::reached(clock, options_.seconds, nominal)) break;
        if (!script.replayDue(clock, nominal)) break;
        // A few times a second is quick enough for a player who just launched it again.
        if (const double t = steadySeconds(); t >= nextRaiseCheck_) {
            nextRaiseCheck_ = t + 0.25;
            answerRaiseRequest();
        }
        if (!d.isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float step =
            options_.frameStep > 0 ? float(options_.frameStep) : grid.quantise(double(now - last) / freq);
        last = now;
        d.mainLoop(step);
        clock += std::min(step, Director::kMaxFrameStep);
        drawFrame();
        if (firstFrameSeconds_ < 0) {
            firstFrameSeconds_ = steadySeconds() - created_;
            reportLaunch();
            openSdlAudio();  // the splash stays up long after its first frame, which need not wait
        }
        // Preloaded sounds are decoded once frames are on screen, one a frame, inside the frame's rest.
        if (auto* audio = dynamic_cast<SdlAudio*>(&Audio::get())) audio->decodePending();
        // A fixed step is for scripted runs, which go as fast as they can. Otherwise, without vsync (a
        // virtual display), keep to the frame interval instead of spinning.
        // Frames keep to a schedule of frame intervals, each due one interval after the last was due:
        // sleeps come in whole milliseconds, and sleeping one interval after each frame's start
        // would run the frames faster than their interval, off the step grid. One that falls behind
        // starts the schedule again instead of hurrying to catch up.
        if (options_.frameStep > 0) continue;
        const Uint64 interval = Uint64(d.frameInterval() * freq);
        due = due + interval < now ? now + interval : due + interval;
        const double rest = double(due) / freq - double(SDL_GetPerformanceCounter()) / freq;
        if (rest > 0.001) SDL_Delay(Uint32(rest * 1000));
    }
    // A screenshot asked for with the quit, or just before the time ran out, has no next frame: it gets
    // the last one, as in a headless run, rather than being dropped.
    script.finishPending(
        [this](const std::string& path) { return captureFrame(Director::get().drawList(), path); });
    // The installed platform lives until the process ends, so the window's placement is kept here.
    savePlacement();
    return script.failed() ? 1 : 0;
}

}  // namespace eng
