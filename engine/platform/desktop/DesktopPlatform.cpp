#include "engine/platform/desktop/DesktopPlatform.h"

#include <SDL.h>

#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/View.h"
#include "engine/platform/desktop/SdlAudio.h"
#include "engine/platform/gl/GlRenderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/Images.h"

namespace eng {

namespace {

// A window's view: reports the window's size so touches map into the design area.
class DesktopView : public View {
public:
    DesktopView(std::string title, SDL_Window* w) : View(std::move(title)), window_(w) {}
    Size frameSize() const override {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {float(w), float(h)};
    }

private:
    SDL_Window* window_;
};

SDL_Window* openWindow(const std::string& title, int w, int h, bool withDepth) {
    GLAttributes a = View::glAttributes();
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
    return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

}  // namespace

struct DesktopPlatform::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    bool mouseDown = false;
    ~Window() {
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

DesktopPlatform::DesktopPlatform(Options o) : options_(o) {}

DesktopPlatform::~DesktopPlatform() {
    window_.reset();
    SDL_Quit();
}

GlRenderer* DesktopPlatform::renderer() const { return window_ ? window_->renderer.get() : nullptr; }

std::shared_ptr<View> DesktopPlatform::createView(const std::string& title) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("video could not start: %s\n", SDL_GetError());
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->window = openWindow(title, options_.windowWidth, options_.windowHeight, true);
    if (w->window) w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        // Some drivers refuse the depth or stencil size; the game draws without them.
        log("GL context with depth and stencil refused (%s); trying without\n", SDL_GetError());
        if (w->window) SDL_DestroyWindow(w->window);
        w->window = openWindow(title, options_.windowWidth, options_.windowHeight, false);
        if (w->window) w->context = SDL_GL_CreateContext(w->window);
    }
    if (!w->context) {
        log("no GL ES 2 context: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    w->renderer = std::make_unique<GlRenderer>();
    auto view = std::make_shared<DesktopView>(title, w->window);
    if (!w->renderer->init(int(view->designSize().width), int(view->designSize().height))) return nullptr;
    window_ = std::move(w);
    return view;
}

bool DesktopPlatform::captureFrame(const DrawList& list, const std::string& path) {
    if (!window_) return false;
    window_->renderer->render(list);
    auto px = window_->renderer->readPixels();
    return writePng(path, window_->renderer->designWidth(), window_->renderer->designHeight(), px);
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
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                window_->mouseDown = true;
                d.input().touchDown(0, toDesign(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !window_->mouseDown) break;
                d.input().touchMove(0, toDesign(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                window_->mouseDown = false;
                d.input().touchUp(0, toDesign(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Size fs = view ? view->frameSize() : Size{1, 1};
                Vec2 p = toDesign(e.tfinger.x * fs.width, e.tfinger.y * fs.height);
                int id = int(e.tfinger.fingerId % 1000) + 1;  // 0 is the mouse
                if (e.type == SDL_FINGERDOWN) d.input().touchDown(id, p);
                else if (e.type == SDL_FINGERMOTION) d.input().touchMove(id, p);
                else d.input().touchUp(id, p);
                break;
            }
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                    e.key.keysym.sym == SDLK_AC_BACK)
                    d.input().keyReleased(kKeyBack);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    app.enterBackground();
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    app.enterForeground();
                break;
            default:
                break;
        }
    }
    return true;
}

void DesktopPlatform::drawFrame() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_->window, &w, &h);
    window_->renderer->render(Director::get().drawList());
    window_->renderer->present(w, h);
    SDL_GL_SwapWindow(window_->window);
}

int DesktopPlatform::run(App& app) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    installSdlAudio();
    const Uint64 start = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    app.initGLContextAttributes();
    if (!app.launch()) return 1;
    if (!window_) {
        log("the game did not open a window\n");
        return 1;
    }
    Director& d = Director::get();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!d.isEnding()) {
        if (!pumpEvents(app)) break;
        if (!d.isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        d.mainLoop(float((now - last) / freq));
        last = now;
        drawFrame();
        if (firstFrameSeconds_ < 0) firstFrameSeconds_ = (SDL_GetPerformanceCounter() - start) / freq;
        // Without vsync (a virtual display) keep to the frame interval instead of spinning.
        double spent = (SDL_GetPerformanceCounter() - now) / freq;
        double rest = d.frameInterval() - spent;
        if (rest > 0.001) SDL_Delay(Uint32(rest * 1000));
    }
    return 0;
}

}  // namespace eng
