/*
 * Walks a session's records in order, turning input records into dispatcher calls and frame runs
 * into steps. Each nextFrame() call uses up one frame of the current run; only when the run is
 * spent does it read on, delivering input until the next run with frames in it. With a touch
 * followed by a run of 3 frames, the first call delivers the touch and the next two deliver
 * nothing.
 */
#include "engine/core/RunLogPlayer.h"

#include <variant>

#include "engine/core/Director.h"

namespace eng {

RunLogPlayer::RunLogPlayer(const LogSession& session) : session_(session) {
    for (const LogRecord& record : session.records)
        if (const auto* run = std::get_if<FrameRun>(&record)) total_ += run->frames;
}

void RunLogPlayer::deliver(const LogRecord& record) {
    InputDispatcher& input = Director::get().input();
    if (const auto* touch = std::get_if<TouchInput>(&record)) {
        const int id = static_cast<int>(touch->id);
        const Vec2 p{touch->x, touch->y};
        switch (touch->phase) {
            case TouchPhase::Down:
                input.touchDown(id, p);
                break;
            case TouchPhase::Move:
                input.touchMove(id, p);
                break;
            case TouchPhase::Up:
                input.touchUp(id, p);
                break;
            case TouchPhase::Cancel:
                id == InputDispatcher::kAllTouches ? input.touchCancelAll() : input.touchCancel(id);
                break;
        }
    } else if (const auto* key = std::get_if<KeyInput>(&record)) {
        input.keyReleased(static_cast<int>(key->code));
    } else if (const auto* event = std::get_if<OutsideEvent>(&record)) {
        // Other event kinds pass without effect.
        if (event->kind == LogEvent::FocusLost || event->kind == LogEvent::FocusGained)
            input.focusChanged(event->kind == LogEvent::FocusGained);
    }
}

bool RunLogPlayer::nextFrame(float& step) {
    const auto& records = session_.records;
    // A loop, not a single test, so a run of 0 frames is passed over. Input after the last run is
    // still delivered before the call returns false.
    while (runLeft_ == 0) {
        if (next_ >= records.size()) return false;
        const LogRecord& record = records[next_++];
        if (const auto* run = std::get_if<FrameRun>(&record)) {
            runLeft_ = run->frames;
            runStep_ = run->step;
        } else {
            deliver(record);
        }
    }
    --runLeft_;
    ++played_;
    step = runStep_;
    return true;
}

}  // namespace eng
