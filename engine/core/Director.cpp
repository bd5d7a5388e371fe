#include "engine/core/Director.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/DrawListBuilder.h"
#include "engine/core/HttpClient.h"
#include "engine/core/Node.h"
#include "engine/core/Platform.h"
#include "engine/core/Redraw.h"
#include "engine/core/RunRecorder.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "engine/render/DrawList.h"

namespace eng {

namespace {

// Above anything a game draws.
constexpr float kFadeGlobalOrder = 1e9f;

struct Capture {
    std::string path;
    std::function<void(bool, const std::string&)> done;
};

}  // namespace

struct Director::State {
    bool inFrame = false;  // mainLoop is running
    RefPtr<Scene> running;
    RefPtr<Node> persistent;  // made on first use
    // The scene waiting to come in; with a fade it comes in halfway through.
    RefPtr<Scene> next;
    bool swapPending = false;
    float fadeLength = 0;  // the whole fade, out and in
    float fadeClock = -1;  // seconds into the fade; negative when there is none
    bool paused = false;
    bool animating = true;
    bool stats = false;
    bool ending = false;
    float frameInterval = 1.0f / 60.0f;
    double time = 0;
    unsigned long long frames = 0;
    std::shared_ptr<View> view;
    InputDispatcher input;
    Scheduler scheduler;
    ActionManager actions;
    DrawList drawList;
    bool drawOnDemand = false;
    bool drawListDue = false;  // the last frame's list is not built yet
    float fadeOpacity = 0;     // of the last frame, for a list built on demand
    std::vector<Capture> captures;
    std::function<void(float)> beforeFrame;
};

Director& Director::get() {
    // Never destroyed: nodes freed by other static destructors at exit still find it.
    static Director* d = new Director;
    return *d;
}

Director::Director() : s_(std::make_unique<State>()) {}

// ---------------------------------------------------------------- stages

Director::Stage::Stage() : s_(std::make_unique<State>()) {}

Director::Stage::~Stage() {
    if (!s_ || (!s_->running && !s_->next && !s_->persistent)) return;
    Director& director = Director::get();
    director.swapStage(*this);
    director.reset();
    director.swapStage(*this);
}

const DrawList& Director::Stage::drawList() const {
    if (s_->drawListDue) renewDrawList(*s_);
    return s_->drawList;
}

Scene* Director::Stage::runningScene() const { return s_->running.get(); }
double Director::Stage::time() const { return s_->time; }
unsigned long long Director::Stage::frameCount() const { return s_->frames; }
bool Director::Stage::isEnding() const { return s_->ending; }

void Director::swapStage(Stage& other) {
    assert(!s_->inFrame && "a stage swapped inside a frame");
    State& in = *other.s_;
    in.view = s_->view;
    in.frameInterval = s_->frameInterval;
    in.stats = s_->stats;
    in.drawOnDemand = s_->drawOnDemand;
    in.animating = s_->animating;
    std::swap(s_, other.s_);
    Redraw::request();
}

void Director::setBeforeFrame(std::function<void(float dt)> work) { s_->beforeFrame = std::move(work); }

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) return;
    if (s_->running) {
        replaceScene(scene);
        return;
    }
    s_->running = scene;
    Redraw::request();
    scene->setRunningTree(true);
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (scene == nullptr) return;
    if (!s_->running) {
        runWithScene(scene);
        return;
    }
    // A second request before the first one took effect wins; the first scene never enters.
    s_->next = scene;
    if (fadeSeconds > 0) {
        s_->swapPending = false;
        s_->fadeLength = fadeSeconds;
        s_->fadeClock = 0;
    } else {
        s_->swapPending = true;
        s_->fadeClock = -1;
    }
}

Scene* Director::runningScene() const { return s_->running.get(); }

Node* Director::persistentRoot() {
    if (!s_->persistent) {
        s_->persistent = create<Node>();
        s_->persistent->setRunningTree(true);
    }
    return s_->persistent.get();
}

// ---------------------------------------------------------------- clock

void Director::pause() { s_->paused = true; }
void Director::resume() { s_->paused = false; }
bool Director::isPaused() const { return s_->paused; }

void Director::stopAnimation() { s_->animating = false; }
void Director::startAnimation() { s_->animating = true; }
bool Director::isAnimating() const { return s_->animating; }
void Director::setFrameInterval(float seconds) {
    if (seconds > 0) s_->frameInterval = seconds;
}
float Director::frameInterval() const { return s_->frameInterval; }
void Director::setShowStats(bool on) { s_->stats = on; }
bool Director::showStats() const { return s_->stats; }
double Director::time() const { return s_->time; }
unsigned long long Director::frameCount() const { return s_->frames; }

void Director::mainLoop(float dt) {
    if (s_->beforeFrame) {
        // A copy: the work may swap its own stage out.
        const std::function<void(float)> work = s_->beforeFrame;
        work(dt);
    }
    State& s = *s_;
    assert(!s.inFrame && "a frame inside a frame");
    s.inFrame = true;
    dt = std::clamp(dt, 0.0f, kMaxFrameStep);
    s.time += dt;
    ++s.frames;
    if (RunRecorder* recorder = RunRecorder::active()) recorder->frame(dt);

    // Scene changes asked for since the last frame take effect before anything else runs.
    if (s.swapPending) {
        s.swapPending = false;
        swapScenes();
    }
    // Input was delivered as it arrived (see InputDispatcher); the network's answers come now, paused
    // or not, as input does.
    HttpClient::get().deliver();
    if (!s.paused) {
        s.scheduler.tick(dt);
        s.actions.update(dt);
    }
    // The fade runs on real time, paused or not, so a scene change always completes.
    float fadeOpacity = 0;
    if (s.fadeClock >= 0) {
        const float half = s.fadeLength / 2;
        const bool wasFirstHalf = s.fadeClock < half;
        s.fadeClock += dt;
        if (wasFirstHalf && s.fadeClock >= half) swapScenes();
        if (s.fadeClock >= s.fadeLength) {
            s.fadeClock = -1;
        } else {
            const float k = s.fadeClock < half ? s.fadeClock / half : (s.fadeLength - s.fadeClock) / half;
            fadeOpacity = std::clamp(k, 0.0f, 1.0f) * 255;
        }
    }

    if (fadeOpacity != s.fadeOpacity) Redraw::request();
    s.fadeOpacity = fadeOpacity;
    s.drawListDue = true;
    if (!s.drawOnDemand) renewDrawList(s);

    if (!s.captures.empty()) {
        std::vector<Capture> due;
        due.swap(s.captures);
        for (Capture& c : due) {
            const bool ok = Platform::get().captureFrame(drawList(), c.path);
            if (c.done) c.done(ok, c.path);
        }
    }
    ReleasePool::drain();
    s.inFrame = false;
}

bool Director::isInFrame() const { return s_->inFrame; }

void Director::renewDrawList(State& s) {
    s.drawListDue = false;
    buildDrawList(s.running.get(), s.drawList);
    if (s.fadeOpacity > 0) {
        DrawItem black;
        black.size = s.view ? s.view->designSize() : Size{};
        black.color = kBlack;
        black.opacity = static_cast<int>(s.fadeOpacity + 0.5f);
        black.globalOrder = kFadeGlobalOrder;
        s.drawList.add(std::move(black));
    }
}

void Director::swapScenes() {
    State& s = *s_;
    if (!s.next) return;
    RefPtr<Scene> old = s.running;
    Redraw::request();
    s.running = s.next;
    s.next.reset();
    // The old scene leaves as the new one enters; it is freed with the frame's releases.
    if (old) old->setRunningTree(false);
    assert(s.running->parent() == nullptr && "a scene is a root");
    s.running->setRunningTree(true);
}

// ---------------------------------------------------------------- view and services

void Director::setView(std::shared_ptr<View> view) { s_->view = std::move(view); }
View* Director::view() const { return s_->view.get(); }

Size Director::visibleSize() const { return s_->view ? s_->view->designSize() : Size{}; }
Vec2 Director::visibleOrigin() const { return {0, 0}; }

InputDispatcher& Director::input() { return s_->input; }
Scheduler& Director::scheduler() { return s_->scheduler; }
ActionManager& Director::actions() { return s_->actions; }
const DrawList& Director::drawList() const {
    if (s_->drawListDue) renewDrawList(*s_);
    return s_->drawList;
}

void Director::setDrawOnDemand(bool on) { s_->drawOnDemand = on; }

void Director::captureScreen(const std::string& path, std::function<void(bool, const std::string&)> done) {
    s_->captures.push_back({path, std::move(done)});
}

void Director::end() { s_->ending = true; }
bool Director::isEnding() const { return s_->ending; }

void Director::reset() {
    State& s = *s_;
    assert(!s.inFrame && "reset from inside a frame");
    s.input.clear();
    if (s.running) s.running->setRunningTree(false);
    s.running.reset();
    if (s.persistent) s.persistent->removeAllChildren();
    s.next.reset();
    s.swapPending = false;
    s.fadeClock = -1;
    s.captures.clear();
    s.beforeFrame = nullptr;
    s.drawList.clear();
    s.drawListDue = false;
    s.fadeOpacity = 0;
    Redraw::request();
    // Actions and timers hold functions that may own references: dropped before the pool drains.
    s.actions.clear();
    s.scheduler.clear();
    ReleasePool::drain();
    // Freeing the scene may have freed nodes whose hooks scheduled more; clear what they left.
    s.actions.clear();
    s.scheduler.clear();
    ReleasePool::drain();
    s.paused = false;
    s.ending = false;
    s.animating = true;
    s.stats = false;
    s.time = 0;
    s.frames = 0;
    // The view stays: it stands for the window, which outlives scenes.
}

}  // namespace eng
