// Plays one session of a run log back into the stage in play: before each frame it hands the
// director's input dispatcher the touches, keys and focus changes the log has before that frame,
// and gives the frame's step. The verifier and a watched replay both feed frames this way; what the
// outside events beyond the focus mean to a game is the game's to replay.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/runlog/RunLog.h"

namespace eng {

class RunLogPlayer {
public:
    // The session must outlive the player.
    explicit RunLogPlayer(const LogSession& session);

    // Delivers the input due before the next frame and gives its step; false at the session's end.
    bool nextFrame(float& step);
    uint64_t framesPlayed() const { return played_; }
    // Every frame the session holds.
    uint64_t frameCount() const { return total_; }

private:
    static void deliver(const LogRecord& record);

    const LogSession& session_;
    size_t next_ = 0;
    uint32_t runLeft_ = 0;
    float runStep_ = 0;
    uint64_t played_ = 0;
    uint64_t total_ = 0;
};

}  // namespace eng
