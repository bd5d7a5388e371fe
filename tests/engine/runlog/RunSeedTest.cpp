// A session's generator seed: the verifier derives it again from the run's seed and the store the
// session starts on, in the desktop build and the browser's, so its values are a contract across
// builds, held here to numbers worked out apart from this code (splitmix64 as its paper gives it).
#include <gtest/gtest.h>

#include "engine/runlog/RunSeed.h"

namespace {

using eng::RunSeed;

TEST(RunSeed, TheDerivationKeepsItsValues) {
    EXPECT_EQ(RunSeed::mix(0), 0xe220a8397b1dcdafull);
    EXPECT_EQ(RunSeed::gameplay(1, 2), 0xe06dd043u);
    EXPECT_EQ(RunSeed::gameplay(0x1234, 0xfeed), 0x462fed52u);
}

TEST(RunSeed, ASessionsGeneratorFollowsBothTheRunAndItsStore) {
    const uint32_t base = RunSeed::gameplay(7, 100);
    EXPECT_NE(RunSeed::gameplay(8, 100), base) << "another run";
    EXPECT_NE(RunSeed::gameplay(7, 101), base) << "another store";
}

}  // namespace
