// The offline seed is a contract between the game and the scores service, which may run another
// build: its values are pinned here, as a separate implementation of the written derivation gives
// them, so that a change to it fails instead of orphaning every queued offline run.
#include <gtest/gtest.h>

#include <set>

#include "engine/runlog/OfflineSeed.h"

namespace {

using eng::OfflineSeed;

constexpr const char* kAnn = "0123456789abcdef0123456789abcdef";
constexpr const char* kBob = "fedcba9876543210fedcba9876543210";

TEST(OfflineSeed, GivesTheContractsValues) {
    const struct {
        const char* player;
        uint64_t counter;
        uint64_t seed;
    } cases[] = {
        {kAnn, 1, 0x5e68c46cfc50875full},
        {kAnn, 2, 0x162dfd4009f88a2aull},
        {kBob, 1, 0x6beeb3690c248776ull},
        {kAnn, UINT64_MAX, 0xfeda2d4902f2ac17ull},
    };
    for (const auto& c : cases) EXPECT_EQ(OfflineSeed::derive(c.player, c.counter), c.seed) << c.counter;
}

TEST(OfflineSeed, EachCounterAndPlayerHasItsOwnSeedNeverZero) {
    std::set<uint64_t> seen;
    constexpr uint64_t kCounters = 20000;
    for (uint64_t counter = 0; counter < kCounters; ++counter)
        for (const char* player : {kAnn, kBob}) {
            const uint64_t seed = OfflineSeed::derive(player, counter);
            EXPECT_NE(seed, 0u);
            seen.insert(seed);
        }
    EXPECT_EQ(seen.size(), 2 * kCounters);
}

}  // namespace
