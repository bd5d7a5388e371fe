// The fixed-step accumulator: whole slices at every frame step and scale, the carry between frames,
// the cap on a frame's slices, the logic stopping itself, and time that is no time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/FixedStep.h"

namespace {

constexpr double kSlice = 1.0 / 60;
constexpr int kCap = 180;

// Runs `frames` frames of `step` (a float, as platforms hand it) scaled by `scale`; the slices of each.
std::vector<int> runFrames(eng::FixedStep& fs, float step, float scale, int frames) {
    std::vector<int> perFrame;
    for (int i = 0; i < frames; ++i)
        perFrame.push_back(fs.run(double(step * scale), [](float) { return true; }));
    return perFrame;
}

int sum(const std::vector<int>& v) {
    int n = 0;
    for (int x : v) n += x;
    return n;
}

TEST(FixedStepTest, EveryFrameStepAndScaleRunsTheSameSlicesOverTheSameSpan) {
    struct Case {
        float step;
        float scale;
    };
    // Six seconds of real time: a span every step divides.
    constexpr double kSpan = 6.0;
    for (const Case c : {Case{1.0f / 120, 1}, Case{1.0f / 60, 1}, Case{0.1f, 1}, Case{0.25f, 1},
                         Case{1.0f / 120, 4}, Case{1.0f / 60, 4}, Case{0.1f, 4}, Case{0.25f, 4},
                         Case{1.0f / 120, 12}, Case{1.0f / 60, 12}, Case{0.1f, 12}, Case{0.25f, 12}}) {
        eng::FixedStep fs(kSlice, kCap);
        const int frames = static_cast<int>(std::lround(kSpan / c.step));
        const std::vector<int> perFrame = runFrames(fs, c.step, c.scale, frames);
        const int want = static_cast<int>(std::lround(kSpan * c.scale / kSlice));
        EXPECT_EQ(sum(perFrame), want) << "step " << c.step << " x" << c.scale;
        EXPECT_EQ(fs.totalSlices(), static_cast<unsigned long long>(want));
        EXPECT_LT(fs.carried(), kSlice) << "step " << c.step << " x" << c.scale;
        // Slices are spread evenly: never more than one apart from frame to frame.
        for (int n : perFrame) EXPECT_LE(std::abs(n - want / frames), 1) << "step " << c.step;
    }
}

TEST(FixedStepTest, AShortFrameRunsNoSliceAndItsTimeWaitsForTheNext) {
    eng::FixedStep fs(kSlice, kCap);
    EXPECT_EQ(runFrames(fs, 1.0f / 120, 1, 3), (std::vector<int>{0, 1, 0}));
    EXPECT_NEAR(fs.carried(), kSlice / 2, 1e-6);
    EXPECT_EQ(fs.lastSlices(), 0);
    // A frame of 1.25 slices after half a slice of carry: one slice now, three quarters carried.
    EXPECT_EQ(fs.run(1.25 * kSlice, [](float) { return true; }), 1);
    EXPECT_NEAR(fs.carried(), 0.75 * kSlice, 1e-6);
}

TEST(FixedStepTest, EverySliceIsWholeHoweverLongTheFrame) {
    eng::FixedStep fs(kSlice, kCap);
    std::vector<float> handed;
    fs.run(0.25 * 4, [&](float dt) {
        handed.push_back(dt);
        return true;
    });
    ASSERT_EQ(handed.size(), 60u);
    for (float dt : handed) EXPECT_EQ(dt, static_cast<float>(kSlice));
}

TEST(FixedStepTest, AFrameBeyondTheCapRunsTheCapAndCarriesAtMostOneFrameOfTime) {
    eng::FixedStep fs(kSlice, 10);
    // 25 slices due: 10 run, 10 carried, 5 dropped (the device plays slower, not in bursts).
    EXPECT_EQ(fs.run(25 * kSlice, [](float) { return true; }), 10);
    EXPECT_NEAR(fs.carried(), 10 * kSlice, 1e-9);
    EXPECT_EQ(fs.run(0, [](float) { return true; }), 10);
    EXPECT_NEAR(fs.carried(), 0, 1e-9);
    EXPECT_EQ(fs.run(0, [](float) { return true; }), 0);
    EXPECT_EQ(fs.totalSlices(), 20u);
}

TEST(FixedStepTest, LogicThatStopsItselfDropsTheRestOfTheFrameAndTheCarry) {
    eng::FixedStep fs(kSlice, kCap);
    int calls = 0;
    EXPECT_EQ(fs.run(10.5 * kSlice, [&](float) { return ++calls < 4; }), 4);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(fs.lastSlices(), 4);
    EXPECT_EQ(fs.carried(), 0);
    // Resumed, it starts on a slice boundary with nothing piled up.
    EXPECT_EQ(fs.run(kSlice, [](float) { return true; }), 1);
}

TEST(FixedStepTest, NegativeNanAndInfiniteTimeAreNoTime) {
    eng::FixedStep fs(kSlice, kCap);
    fs.run(0.5 * kSlice, [](float) { return true; });
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(fs.run(bad, [](float) { return true; }), 0) << bad;
        EXPECT_NEAR(fs.carried(), 0.5 * kSlice, 1e-12) << bad;
    }
}

}  // namespace
