// Replays a run log on the headless backend and judges it. The log's starting state is made in a
// scratch data folder of its own (never the player's); each session is then launched as the game
// launched it (a new run's battle straight away when the session began with one, the game's own
// launch otherwise), its frames fed to the engine with their input between them. The replay is
// recorded as the run was, and its checkpoints must match the log's one for one: the frame each save
// came at, the clock (the sum of the steps), the wave and the store. The store transactions the log
// says were lost (its SaveFailed events) are lost again, and must come after the same frames.
//
// A later session's start is never taken on trust: it must be where the replay of the sessions
// before it left the game, the very store, the same seed from outside, and the generator a resume
// of that store draws (eng::RunSeed::gameplay); a run's first session with a seed from outside
// must have the generator that seed gives. The log's own checksums only find damage; the replay is
// what a forger cannot recompute.
//
// The store digest (UserData::storeDigest) covers every setting by ID, name and value and every
// column of the saved run, not the run logs themselves nor the game service's own file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LogRecording.h"
#include "engine/runlog/RunLog.h"
#include "store/RunLogHooks.h"
#include "store/SessionStarts.h"

class AppDelegate;

class LogReplay : public RunLogHooks {
public:
    LogReplay();
    ~LogReplay() override;
    LogReplay(const LogReplay&) = delete;
    LogReplay& operator=(const LogReplay&) = delete;

    // Reads the log and checks it is one this build replays; false with the reason.
    bool load(const std::string& path, const eng::BuildId& self, std::string& why);
    // The folder the replay's store lives in, removed with the replay.
    const std::string& scratchDir() const { return scratch_; }
    // Plays every session in order on the installed headless platform, judging each; false with the
    // reason at the first that does not replay.
    bool play(const eng::BuildId& self, std::string& why);
    // HeadlessOptions::frames: delivers the input before the next frame and gives its step.
    bool nextFrame(float& step);
    // "wave N", "best B", "store DIGEST", "sessions S", a line each.
    std::string summary() const;

    void storePrepared() override;
    void runStarts() override;
    void runEnds() override;

private:
    // Makes session `index`'s start (the first's store, a later one's check against the replay).
    bool prepare(size_t index, AppDelegate& app, std::string& why);
    bool judge(size_t index, std::string& why);
    void deliver(const eng::LogRecord& record);
    void deliver(const eng::OutsideEvent& event);
    // Ends the replay with the first reason given; false.
    bool refuse(const std::string& why);
    // A recording of the replay of the session in hand, losing the transactions its log lost and
    // answering as the game service did.
    void startRecording();

    std::string scratch_;
    eng::RunLog log_;
    SessionStarts starts_;
    size_t session_ = 0;
    size_t next_ = 0;
    uint32_t runLeft_ = 0;
    float runStep_ = 0;
    bool away_ = false;
    bool takenOver_ = false;
    std::string refusal_;
    const eng::BuildId* build_ = nullptr;
    std::unique_ptr<LogRecording> recording_;
    // The session's run has begun (a launch's log may begin at the menu).
    bool runBegun_ = false;
    // The replay has ended the run, on this wave.
    bool ended_ = false;
    uint32_t endWave_ = 0;
};
