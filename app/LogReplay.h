// Replays a run log on the headless backend and judges it. The log's starting state is made in a
// scratch data folder of its own (never the player's), the generator is seeded as the log says, and
// the frames are fed to the engine with their input between them; the replay is recorded as the run
// was, and its checkpoints must match the log's one for one: the frame each save came at, the clock
// (the sum of the steps), the wave and the store. The store transactions the log says were lost are
// lost again and the game service answers as the log says; what the game notes of them, and of its
// modal screens, must come after the same frames (NotedEvents). The log's own checksums only find
// damage; the replay is what a forger cannot recompute.
//
// The store digest (UserData::storeDigest) covers every setting by ID, name and value and every
// column of the saved run, not the run logs themselves nor the game service's own file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LogRecording.h"
#include "engine/runlog/RunLog.h"

class LogReplay {
public:
    LogReplay();
    ~LogReplay();
    LogReplay(const LogReplay&) = delete;
    LogReplay& operator=(const LogReplay&) = delete;

    // Reads the log and checks it is one this build replays; false with the reason.
    bool load(const std::string& path, const eng::BuildId& self, std::string& why);
    // The folder the replay's store lives in, removed with the replay.
    const std::string& scratchDir() const { return scratch_; }
    // Makes the log's starting state in the writable folder and starts recording the replay; false
    // with the reason. The caller seeds the generator with seed() right after.
    bool prepare(const eng::BuildId& self, std::string& why);
    uint32_t seed() const { return seed_; }
    // HeadlessOptions::frames: delivers the input before the next frame and gives its step.
    bool nextFrame(float& step);
    // After the run: true when the replay made every checkpoint of the log; false with the reason.
    bool judge(std::string& why);
    // "wave N", "best B", "store DIGEST", a line each.
    std::string summary() const;

private:
    void deliver(const eng::LogRecord& record);
    void deliver(const eng::OutsideEvent& event);
    // Ends the replay with the first reason given; false.
    bool refuse(const std::string& why);

    std::string scratch_;
    eng::RunLog log_;
    std::string storeLine_;
    uint32_t seed_ = 0;
    size_t next_ = 0;
    uint32_t runLeft_ = 0;
    float runStep_ = 0;
    bool away_ = false;
    bool takenOver_ = false;
    std::string refusal_;
    LogRecording recording_;
};
