// The step grid: steps on it are recognised bit for bit, and a jittering clock is handed whole grid
// steps that stay within the band of the clock's own time, in long runs of one step whose changes
// are single corrections, whatever the clock's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/runlog/StepGrid.h"
#include "support/CaseName.h"

namespace {

using eng::StepGrid;

TEST(StepGrid, OnlyStepsExactlyOnTheGridHaveQuanta) {
    struct Case {
        float step;
        int64_t quanta;
    };
    const Case cases[] = {
        {0.0f, 0},
        {StepGrid::step(1), 1},
        {StepGrid::step(12), 12},
        {StepGrid::step(StepGrid::kMaxQuanta), StepGrid::kMaxQuanta},
        {std::nextafter(StepGrid::step(12), 1.0f), -1},
        {1.0f / 61, -1},
        {-0.0f, -1},
        {-StepGrid::step(12), -1},
        {std::nanf(""), -1},
        {2.0f, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(StepGrid::quantaOf(c.step), c.quanta) << c.step;
}

// Clocks the backends read: frame stamps `period` apart, each off by up to `jitter`, read at a
// resolution of `tick`, with a stall of `stall` seconds every `stallEvery` frames (0: never).
struct Clock {
    const char* name;
    double period, jitter, tick;
    int stallEvery;
    double stall;
    // The step the frames should mostly get, and how many of them at least do.
    int steady;
    double steadyShare;
};

const Clock kClocks[] = {
    // requestAnimationFrame at 60 Hz, stamped to the millisecond.
    {"browser", 1.0 / 60, 0.001, 1e-3, 0, 0, 12, 0.99},
    // A window paced by whole-millisecond sleeps, a little faster than its frame interval.
    {"paced window", 0.0163, 0.0005, 1e-6, 0, 0, 12, 0.85},
    // 60 Hz vsync with a frame that takes a tenth of a second now and then (a slow draw).
    {"stalling vsync", 1.0 / 60, 0.0002, 1e-6, 300, 0.1, 12, 0.98},
    {"144 Hz vsync", 1.0 / 144, 0.0002, 1e-6, 0, 0, 5, 0.99},
};

class StepGridClock : public testing::TestWithParam<Clock> {};

TEST_P(StepGridClock, KeepsTheClocksTimeInLongRunsOfItsSteadyStep) {
    const Clock& c = GetParam();
    std::mt19937 random(3);
    std::uniform_real_distribution<double> jitter(-c.jitter, c.jitter);
    StepGrid grid;
    double clock = 0, due = 0, handed = 0;
    int steady = 0, changes = 0;
    float previous = 0;
    const int frames = 6000;
    for (int i = 1; i <= frames; ++i) {
        due += c.period + (c.stallEvery > 0 && i % c.stallEvery == 0 ? c.stall : 0);
        const double stamp = std::round((due + jitter(random)) / c.tick) * c.tick;
        const float step = grid.quantise(stamp - clock);
        clock = stamp;
        ASSERT_GE(StepGrid::quantaOf(step), 0);
        handed += step;
        EXPECT_LE(std::abs(handed - clock), (StepGrid::kBand + 0.5) / StepGrid::kPerSecond) << i;
        steady += StepGrid::quantaOf(step) == c.steady;
        changes += step != previous;
        previous = step;
    }
    EXPECT_GE(steady, frames * c.steadyShare);
    // Each change of step costs the log a record: a correction is one frame, then the steady step.
    EXPECT_LE(changes, 2 * (frames - steady) + 1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, StepGridClock, testing::ValuesIn(kClocks), CaseName());

TEST(StepGrid, ALongStallIsNotOwedToTheNextFrames) {
    StepGrid grid;
    EXPECT_EQ(grid.quantise(30.0), StepGrid::step(StepGrid::kMaxQuanta));
    EXPECT_EQ(grid.quantise(1.0 / 60), StepGrid::step(12));
    EXPECT_EQ(grid.quantise(-1.0), 0.0f);
}

}  // namespace
