// Cuts a frame's time into whole slices of one fixed length, so logic stepped slice by slice does the
// same thing at any frame rate: a long frame runs more slices, a short one may run none, and the part
// of a slice that a frame leaves over waits in the accumulator for the next frame. A slice is never
// shortened. The caller scales its frame time first (a game's fast button), so the slices are of game
// time while the engine's timers and actions stay on the scene clock.
//
// A frame runs at most maxSlices slices. Time beyond that is carried, but never more than one frame's
// worth, so a device that cannot keep up plays slower rather than differently or in bursts.
//
// The slices each run() ran are handed to the active RunRecorder, which logs them with the frame.
//
// Frame steps arrive as floats and carry their rounding: 120 steps of 1/120 s sum to a hair under one
// second. A slice boundary missed by less than kTolerance of a slice therefore still counts, so every
// frame rate whose step divides a span of time runs the same number of slices over it.
#pragma once

namespace eng {

class FixedStep {
public:
    static constexpr double kTolerance = 1e-6;

    FixedStep(double sliceSeconds, int maxSlices);

    // Adds `seconds` of time and runs `slice(sliceSeconds())` once per whole slice due, at most
    // maxSlices times. `slice` returns false to stop: the slices still due this frame are dropped
    // with the carry (the logic has stopped itself; nothing piles up for when it resumes).
    template <class F>
    int run(double seconds, F&& slice) {
        const int due = take(seconds);
        int ran = 0;
        while (ran < due) {
            ++ran;
            if (!slice(sliceSeconds())) {
                reset();
                break;
            }
        }
        finish(ran);
        return ran;
    }

    // The length of one slice as the logic is handed it.
    float sliceSeconds() const { return static_cast<float>(slice_); }
    int maxSlices() const { return max_; }
    // Slices run by the last call to run().
    int lastSlices() const { return ran_; }
    unsigned long long totalSlices() const { return total_; }
    // Time waiting for the next frame, always less than a slice unless a frame hit maxSlices.
    double carried() const { return carry_; }
    // Drops the carry: the next frame starts on a slice boundary.
    void reset() { carry_ = 0; }

private:
    // Adds the frame's time and takes the slices due out of the carry.
    int take(double seconds);
    // Counts the slices run, for this frame and for the run recorder, which logs them with the frame.
    void finish(int ran);

    double slice_;
    int max_;
    double carry_ = 0;
    int ran_ = 0;
    unsigned long long total_ = 0;
};

}  // namespace eng
