// Watching a run, the answer to ReplayWatch::watchRunLog. At the start of the next frame it takes
// the player's stage out of play (and the player's run recorder and network client with it) and puts
// in a stage of its own, whose WatchScene shows the replay's game under its controls. Before each of
// that stage's frames it plays the replay's frames: until the replayed game reaches the battle as
// fast as it can, then as many recorded frames as the speed says, each with its recorded step, so
// the speed never changes the game's own. The watch plays offline. Leaving puts the player's stage
// back as it was, at the start of the next frame. One watch at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/runlog/RunLog.h"

class WatchScene;
class WatchWorld;
namespace eng {
class HttpClient;
class RunRecorder;
}  // namespace eng

class RunWatch {
public:
    // Recorded frames played per frame at each speed the controls offer.
    static constexpr int kSpeeds[] = {1, 4, 12};
    // Frames a frame may play while the replayed game has not reached the battle yet (its splash and
    // menu): about ten seconds of them at 60 a second.
    static constexpr int kLeadInFrames = 600;

    // Offers watching in this process (ReplayWatch's opener); `thisBuild` names the build a log must
    // have been recorded by, asked when a watch opens.
    static void offer(std::function<eng::BuildId()> thisBuild);
    // The watch that is open or about to open; null when none.
    static RunWatch* current();

    RunWatch(std::string bytes, std::string title);
    ~RunWatch();
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    void setSpeed(int framesPerFrame) { speed_ = framesPerFrame; }
    int speed() const { return speed_; }
    void togglePause() { paused_ = !paused_; }
    bool isPaused() const { return paused_; }
    // Back to the player's stage at the start of the next frame.
    void leave() { leaving_ = true; }

    const std::string& title() const { return title_; }
    // Why the log cannot be watched; empty while it plays.
    const std::string& message() const { return message_; }
    // The replay; null when the log could not be watched or before the watch has begun.
    const WatchWorld* world() const { return world_.get(); }

private:
    // The player's stage's hook: the watch begins.
    static void begin(float dt);
    // The watch stage's hook: the replay's frames, or the way back.
    static void beforeEachFrame(float dt);
    void start();
    void advance();
    void finish();

    std::string bytes_;
    std::string title_;
    std::string message_;
    int speed_ = kSpeeds[0];
    bool paused_ = false;
    bool leaving_ = false;
    bool started_ = false;
    // The player's while the watch is open; the watch's own once the player's is back.
    eng::Director::Stage stage_;
    eng::RunRecorder* playerRecorder_ = nullptr;
    // The player's network client, its answers held back until the player's game is in play again;
    // the watch plays offline.
    std::unique_ptr<eng::HttpClient> playerClient_;
    std::unique_ptr<WatchWorld> world_;
    eng::RefPtr<WatchScene> layer_;
};
