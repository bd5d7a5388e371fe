// Plays the driver's input script into the director, for headless and window runs alike, so a script
// does the same thing in both: an event is due once the engine clock reaches its time, touches, the
// back key and focus changes go to the input dispatcher (a window sends focus through its own events),
// "dump" calls the hook it is given, and "screenshot" asks the director to capture the next frame it
// draws.
//
// A capture ends after the frame, possibly once the player is gone, so what the captures report (the
// paths still waiting, any failure) lives in a state their callbacks share with the player.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/headless/HeadlessScript.h"

namespace eng {

class ScriptPlayer {
public:
    // Writes a file (the state dump, a frame); false when it could not.
    using FileWriter = std::function<bool(const std::string& path)>;
    // Delivers "blur" (false) and "focus" (true) the way the platform's own focus changes arrive.
    using FocusSender = std::function<void(bool focused)>;

    ScriptPlayer() = default;
    ScriptPlayer(std::vector<ScriptEvent> events, FileWriter dump)
        : events_(std::move(events)), dump_(std::move(dump)) {}

    // True once `clock` has reached `time`, on frames of `step` seconds. Within a thousandth of a frame
    // counts, so a command at 1.0 is not put off a frame because a hundred float steps of 0.01 sum to
    // 0.99999998.
    static bool reached(double clock, double time, double step);

    // Replays, in order, every event due at `clock` (engine seconds since launch) on frames of `step`;
    // false once a quit was replayed, and then later events stay unplayed.
    bool replayDue(double clock, double step);
    // Without one, focus changes go straight to the input dispatcher.
    void setFocusSender(FocusSender send) { focus_ = std::move(send); }
    // Screenshots still waiting for a frame (the run ended first) go to `capture` instead.
    void finishPending(const FileWriter& capture);

    bool quit() const { return quit_; }
    // A dump or screenshot the script asked for could not be written.
    bool failed() const { return state_->failed; }

private:
    struct State {
        std::vector<std::string> pending;  // asked for, frame not drawn yet
        bool failed = false;
    };

    void replay(const ScriptEvent& e);
    void screenshot(const ScriptEvent& e);
    void settle(const ScriptEvent& e);

    std::vector<ScriptEvent> events_;
    FileWriter dump_;
    FocusSender focus_;
    size_t next_ = 0;  // first event not yet replayed
    bool quit_ = false;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace eng
