/*
 * Walks a cursor along the script's events and feeds those that are due to the director as touches
 * and keys, or as requests for files. The events must be in time order, since the walk stops at
 * the first one not yet due. A failed dump or capture just sets a flag, so the run goes on and its
 * owner asks for the outcome later.
 */
#include "engine/platform/desktop/DesktopScript.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Director.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace eng {

// A quit ends the walk at once: events after it stay unplayed, even those due at the same time.
bool DesktopScript::replayDue(double clock) {
    // The same slack as the headless driver: a command at 1.0 must not wait for sixty summed steps.
    const double eps = 1e-5;
    while (!quit_ && next_ < events_.size() && events_[next_].time <= clock + eps) replay(events_[next_++]);
    return !quit_;
}

void DesktopScript::replay(const ScriptEvent& e) {
    InputDispatcher& input = Director::get().input();
    switch (e.kind) {
    case ScriptEvent::Kind::TouchDown: input.touchDown(e.touchId, e.point); break;
    case ScriptEvent::Kind::TouchMove: input.touchMove(e.touchId, e.point); break;
    case ScriptEvent::Kind::TouchUp: input.touchUp(e.touchId, e.point); break;
    case ScriptEvent::Kind::Back: input.keyReleased(kKeyBack); break;
    case ScriptEvent::Kind::Quit: quit_ = true; break;
    case ScriptEvent::Kind::Dump:
        if (!dump_ || !dump_(e.path)) {
            log("script:%d: cannot write the dump %s\n", e.line, e.path.c_str());
            failed_ = true;
        }
        break;
    case ScriptEvent::Kind::Screenshot: {
        // Where the path cannot be made absolute, it is used as the script gave it.
        std::error_code ec;
        std::filesystem::path abs = std::filesystem::absolute(e.path, ec);
        std::string path = ec ? e.path : abs.string();
        std::shared_ptr<Shots> shots = shots_;
        int line = e.line;
        Director::get().captureScreen(path, [shots, path, line](bool ok, const std::string&) {
            if (ok) return;
            log("script:%d: cannot write the screenshot %s\n", line, path.c_str());
            shots->failed = true;
        });
        break;
    }
    }
}

}  // namespace eng
