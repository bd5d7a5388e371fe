/*
 * Feeds a sorted event list into the running engine. Before each frame the platform calls
 * replayDue(), which replays the events whose time has come: touches and keys go to the director's
 * input, while dumps, screenshots and network waits are handled here. Screenshots finish later
 * through a callback, so their pending paths and the failure flag live in a shared state, and
 * finishPending() must run after the last frame to write those still waiting.
 */
#include "engine/platform/headless/ScriptPlayer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/HttpClient.h"
#include "engine/core/Input.h"

namespace eng {

namespace {

// The longest a script waits for the network's answers: past any request's own time limit.
constexpr auto kSettleLimit = std::chrono::seconds(30);
constexpr auto kSettlePoll = std::chrono::milliseconds(2);

// Falls back to the path as given when the current folder cannot be found.
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

}  // namespace

// The clock is a sum of rounded steps and can end just short of a round time, so a thousandth of a
// step is forgiven. With a step of 0.02, a clock of 0.99999 already reaches 1.0 instead of costing
// another frame.
bool ScriptPlayer::reached(double clock, double time, double step) { return time <= clock + step * 1e-3; }

// Relies on the list being sorted: the first event not yet due stops the loop. After a quit, later
// events are dropped even at the same time, and false ends the run before the next frame.
bool ScriptPlayer::replayDue(double clock, double step) {
    while (!quit_ && next_ < events_.size() && reached(clock, events_[next_].time, step))
        replay(events_[next_++]);
    return !quit_;
}

void ScriptPlayer::replay(const ScriptEvent& e) {
    InputDispatcher& input = Director::get().input();
    switch (e.kind) {
        case ScriptEvent::Kind::TouchDown:
            input.touchDown(e.touchId, e.point);
            break;
        case ScriptEvent::Kind::TouchMove:
            input.touchMove(e.touchId, e.point);
            break;
        case ScriptEvent::Kind::TouchUp:
            input.touchUp(e.touchId, e.point);
            break;
        case ScriptEvent::Kind::TouchCancel:
            input.touchCancel(e.touchId);
            break;
        case ScriptEvent::Kind::Back:
            input.keyReleased(kKeyBack);
            break;
        case ScriptEvent::Kind::FocusLost:
        case ScriptEvent::Kind::FocusGained: {
            const bool focused = e.kind == ScriptEvent::Kind::FocusGained;
            if (focus_)
                focus_(focused);
            else
                input.focusChanged(focused);
            break;
        }
        case ScriptEvent::Kind::Quit:
            quit_ = true;
            break;
        case ScriptEvent::Kind::Dump:
            // A script that asks for a dump when no hook was given counts as failed too.
            if (!dump_ || !dump_(e.path)) {
                log("script:%d: cannot write the dump %s", e.line, e.path.c_str());
                state_->failed = true;
            }
            break;
        case ScriptEvent::Kind::Screenshot:
            screenshot(e);
            break;
        case ScriptEvent::Kind::Settle:
            settle(e);
            break;
    }
}

// The engine's clock stands still while the answers come in on the wall clock's, so that a script
// sees them at the same engine time however slow the service is.
void ScriptPlayer::settle(const ScriptEvent& e) {
    HttpClient& client = HttpClient::get();
    const auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
    while (client.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        client.deliver();
        if (client.pending() > 0) std::this_thread::sleep_for(kSettlePoll);
    }
    // Running out of time is only logged; it does not mark the run as failed.
    if (client.pending() > 0) log("script:%d: the network still had requests in flight", e.line);
}

void ScriptPlayer::screenshot(const ScriptEvent& e) {
    // Resolved now, so the file lands where the script's author ran it, not in the data folder.
    std::string path = absolutePath(e.path);
    state_->pending.push_back(path);
    // The callback holds the state itself rather than `this`, so it stays valid if the player is
    // replaced or destroyed before the capture completes.
    std::shared_ptr<State> state = state_;
    int line = e.line;
    Director::get().captureScreen(path, [state, path, line](bool ok, const std::string&) {
        auto it = std::find(state->pending.begin(), state->pending.end(), path);
        // Removes one entry only, so a second screenshot to the same path stays pending until its
        // own callback.
        if (it != state->pending.end()) state->pending.erase(it);
        if (!ok) {
            log("script:%d: cannot write the screenshot %s", line, path.c_str());
            state->failed = true;
        }
    });
}

void ScriptPlayer::finishPending(const FileWriter& capture) {
    std::vector<std::string> left;
    // Emptied before any capture, so a callback that comes late finds no entry to erase and the
    // loop walks a list nobody else changes.
    left.swap(state_->pending);
    for (const std::string& path : left)
        if (!capture(path)) state_->failed = true;
}

}  // namespace eng
