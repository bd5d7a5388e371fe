// The step grid: steps on it are recognised bit for bit, and a jittering clock is handed whole grid
// steps that stay within one grid step of the clock's own time, so its frames make long runs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/runlog/StepGrid.h"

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

// A 60 Hz display read through a clock of a millisecond's resolution: each frame's time stamp is off
// by up to a millisecond, so the intervals between them jitter by up to two.
TEST(StepGrid, AJitteringClockKeepsTheGridsTimeAndItsSteadyStep) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> jitter(-0.001, 0.001);
    StepGrid grid;
    double clock = 0;
    double handed = 0;
    int steady = 0;
    const int frames = 6000;
    for (int i = 1; i <= frames; ++i) {
        const double stamp = i / 60.0 + jitter(random);
        const double real = stamp - clock;
        clock = stamp;
        const float step = grid.quantise(real);
        ASSERT_GE(StepGrid::quantaOf(step), 0);
        handed += step;
        EXPECT_LE(std::abs(handed - clock), (StepGrid::kBand + 0.5) / StepGrid::kPerSecond) << i;
        if (StepGrid::quantaOf(step) == StepGrid::kPerSecond / 60) ++steady;
    }
    EXPECT_GT(steady, frames * 99 / 100);
}

TEST(StepGrid, ALongStallIsNotOwedToTheNextFrames) {
    StepGrid grid;
    EXPECT_EQ(grid.quantise(30.0), StepGrid::step(StepGrid::kMaxQuanta));
    EXPECT_EQ(grid.quantise(1.0 / 60), StepGrid::step(12));
    EXPECT_EQ(grid.quantise(-1.0), 0.0f);
}

}  // namespace
