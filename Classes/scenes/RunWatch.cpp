/*
 * Holds the one watch of the process and moves it through its life by way of the director's
 * before-frame hook. The opener given to ReplayWatch only stores a RunWatch and sets the hook;
 * begin then calls start, which trades stages, opens the replay and builds the layer. From there
 * beforeEachFrame either advances the replay or, once leaving_ is set, finishes and destroys the
 * watch.
 */
#include "scenes/RunWatch.h"

#include "bridge/ReplayWatch.h"
#include "engine/core/HttpClient.h"
#include "engine/core/RunRecorder.h"
#include "scenes/WatchScene.h"
#include "scenes/WatchWorld.h"

namespace {

struct Watching {
    std::function<eng::BuildId()> thisBuild;
    std::unique_ptr<RunWatch> watch;
};

// Allocated once and not deleted, so no destructor of a watch still open runs at process exit.
Watching& watching() {
    static auto* w = new Watching;
    return *w;
}

}  // namespace

void RunWatch::offer(std::function<eng::BuildId()> thisBuild) {
    watching().thisBuild = std::move(thisBuild);
    ReplayWatch::install([](const std::string& bytes, const std::string& title) {
        // A second ask before the watch has begun replaces the first; one that is open stays.
        if (RunWatch* open = current(); open != nullptr && open->started_) return;
        watching().watch = std::make_unique<RunWatch>(bytes, title);
        eng::Director::get().setBeforeFrame(&RunWatch::begin);
    });
}

RunWatch* RunWatch::current() { return watching().watch.get(); }

RunWatch::RunWatch(std::string bytes, std::string title)
    : bytes_(std::move(bytes)), title_(std::move(title)) {}

RunWatch::~RunWatch() = default;

void RunWatch::begin(float) {
    // Cleared before start swaps the stages, so the watch begins only once.
    eng::Director::get().setBeforeFrame(nullptr);
    if (RunWatch* watch = current()) watch->start();
}

void RunWatch::start() {
    started_ = true;
    eng::Director& director = eng::Director::get();
    director.swapStage(stage_);
    // The recorder is taken out before the world opens, so the replay's frames cannot end up in
    // the player's run.
    playerRecorder_ = eng::RunRecorder::active();
    eng::RunRecorder::setActive(nullptr);
    playerClient_ = eng::HttpClient::exchange(std::make_unique<eng::NullHttpClient>());
    world_ = std::make_unique<WatchWorld>();
    const std::function<eng::BuildId()>& thisBuild = watching().thisBuild;
    // A log that fails to open leaves its reason in message_ and no world; the scene is still
    // built, to show that reason.
    if (!world_->open(bytes_, thisBuild ? thisBuild() : eng::BuildId{}, message_)) world_.reset();
    bytes_.clear();
    bytes_.shrink_to_fit();
    auto* scene = eng::create<eng::Scene>();
    layer_ = eng::create<WatchScene>(this);
    scene->addChild(layer_.get());
    director.runWithScene(scene);
    director.setBeforeFrame(&RunWatch::beforeEachFrame);
    advance();
}

void RunWatch::beforeEachFrame(float) {
    RunWatch* watch = current();
    if (watch == nullptr) return;
    if (!watch->leaving_) {
        watch->advance();
        return;
    }
    watch->finish();
    // The watch's own stage goes with it, torn down between frames.
    watching().watch.reset();
}

void RunWatch::advance() {
    if (world_ && !paused_) {
        if (!world_->inBattle())
            world_->playToBattle(kLeadInFrames);
        else
            world_->play(speed_);
    }
    if (layer_) layer_->refresh();
}

void RunWatch::finish() {
    world_.reset();
    layer_.reset();
    eng::Director& director = eng::Director::get();
    // Read before the swap: an end asked for during the watch is repeated once the player's stage,
    // recorder and client are back.
    const bool ending = director.isEnding();
    director.swapStage(stage_);
    eng::RunRecorder::setActive(playerRecorder_);
    eng::HttpClient::exchange(std::move(playerClient_));
    if (ending) director.end();
}
