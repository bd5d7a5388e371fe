/*
 * Passes touches, keys and events to the log writer, and keeps the pointer to the active recorder.
 */
#include "engine/core/RunRecorder.h"

namespace eng {

namespace {
// Not owned: a recorder must outlive its time as the active one, or note() would call into a
// destroyed object.
RunRecorder* current = nullptr;
}  // namespace

RunRecorder* RunRecorder::active() { return current; }

void RunRecorder::setActive(RunRecorder* recorder) { current = recorder; }

void RunRecorder::touch(TouchPhase phase, int id, Vec2 p) {
    writer_.touch({phase, static_cast<uint32_t>(id), p.x, p.y});
}

void RunRecorder::keyReleased(int code) { writer_.key({static_cast<uint32_t>(code), false}); }

void RunRecorder::event(LogEvent kind, int64_t value) { writer_.event({kind, value}); }

void RunRecorder::note(LogEvent kind, int64_t value) {
    if (current != nullptr) current->event(kind, value);
}

}  // namespace eng
