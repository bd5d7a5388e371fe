// Frame steps on a grid of 1/720 s (a whole number of grid steps at 30, 60, 90, 120, 144 and 240 Hz).
// A platform whose clock jitters (the browser's animation frames, a window's vsync) hands the engine
// whole grid steps instead of the raw intervals, carrying what is left over to the next frame, so the
// game's time stays within kBand grid steps of the clock and a run log holds long runs of one step.
// When the game strays further, one frame makes up the difference, and the steady step becomes the
// clock's typical interval of late (the median of the last few): a clock whose rate is off the grid
// then gives long runs with a short correction now and then, never a step that swings back and forth.
#pragma once

#include <cstdint>

namespace eng {

class StepGrid {
public:
    static constexpr int kPerSecond = 720;
    // The largest step on the grid a log spells as grid steps; anything above is clamped by the
    // director anyway.
    static constexpr uint32_t kMaxQuanta = kPerSecond;

    // The step of that many grid steps, computed the same way everywhere (one correctly rounded
    // division), so a replay on another compiler hands the engine the very same float.
    static float step(uint32_t quanta);
    // The grid steps of a step exactly on the grid; -1 for any other step.
    static int64_t quantaOf(float step);

    // The grid step to hand the engine for `realSeconds` of clock time since the previous frame.
    float quantise(double realSeconds);

    // How far, in grid steps, the game's time may stray from the clock before the step changes.
    static constexpr double kBand = 2;

    // Intervals the typical one is the median of.
    static constexpr int kRecent = 7;

private:
    void remember(double quanta);
    double typical() const;

    double carry_ = 0;
    uint32_t last_ = 0;
    double recent_[kRecent] = {};
    int next_ = 0;
    int count_ = 0;
};

}  // namespace eng
