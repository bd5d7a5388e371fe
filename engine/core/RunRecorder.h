// Records what a run depends on as it plays: each frame's step as the director used it and the logic
// slices that ran in it, the input that came from outside (the backend, a script), and outside
// events the game reports. One recorder at a time is active; the director and the input dispatcher
// hand it their part. Input the game makes itself during a frame (cancelling its own touches) is
// not recorded, since a replay makes it again. Recording allocates nothing per frame until a save
// drains what its writer reserved.
#pragma once

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/runlog/RunLogWriter.h"

namespace eng {

class RunRecorder {
public:
    static RunRecorder* active();
    // Null stops recording.
    static void setActive(RunRecorder* recorder);

    RunLogWriter& writer() { return writer_; }
    const RunLogWriter& writer() const { return writer_; }

    // The director, as each frame begins: the step it will use. Written before anything the frame
    // does, so a save during the frame has the frame in the log it appends.
    void frame(float step) { writer_.frame(step, 0); }
    // Whoever runs the game's logic slices, during a frame.
    void addSlices(int count) { writer_.addSlices(static_cast<uint32_t>(count)); }
    void touch(TouchPhase phase, int id, Vec2 p);
    void keyReleased(int code);
    void event(LogEvent kind, int64_t value = 0);
    // An outside event for the active recorder, when there is one (a backend, the store).
    static void note(LogEvent kind, int64_t value = 0);

private:
    RunLogWriter writer_;
};

}  // namespace eng
