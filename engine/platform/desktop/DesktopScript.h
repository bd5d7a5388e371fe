// Replays the driver's input script in a window run, so `talvex --script ... --screenshot ...` shows
// and captures in a window exactly what the headless driver does: events are due by engine time, taps
// and drags arrive as touches, and dump and screenshot commands ask for their files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/headless/HeadlessScript.h"

namespace eng {

class DesktopScript {
public:
    DesktopScript() = default;
    DesktopScript(std::vector<ScriptEvent> events, std::function<bool(const std::string&)> dump)
        : events_(std::move(events)), dump_(std::move(dump)) {}

    // Replays every event due at `clock` (engine seconds); false once a quit was replayed.
    bool replayDue(double clock);
    // A dump or a screenshot the script asked for could not be written.
    bool failed() const { return failed_ || shots_->failed; }
    bool quit() const { return quit_; }

private:
    struct Shots {
        bool failed = false;
    };
    void replay(const ScriptEvent& e);

    std::vector<ScriptEvent> events_;
    std::function<bool(const std::string&)> dump_;
    size_t next_ = 0;
    bool quit_ = false;
    bool failed_ = false;
    // Shared with the director's capture callbacks, which may run after this object is gone.
    std::shared_ptr<Shots> shots_ = std::make_shared<Shots>();
};

}  // namespace eng
