// Frames of the heaviest battle allocate nothing once warmed up: the battle's step with every shot,
// hit, missile and effect it starts and ends, the engine's timers and actions, and flattening the
// scene into the draw list (every die, pip, missile, ring and label of the worst board). Sound is
// the null backend the headless driver plays on, which records every call and every sound started.
// Counted with the replaced operator new, which the sanitizer build leaves out; there the test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/Board.h"
#include "engine/Engine.h"
#include "engine/core/RunRecorder.h"
#include "game/GameScene.h"
#include "support/BattleBenchStage.h"
#include "support/WorstBattle.h"
#ifdef TALVEX_COUNTS_ALLOCATIONS
#include "support/alloc/AllocationCounter.h"
#endif

namespace {

#ifdef TALVEX_COUNTS_ALLOCATIONS
constexpr int kWarmUpFrames = 240;
constexpr int kCountedFrames = 120;
constexpr int kRecycleEvery = 8;

// Frames until every pool, list and buffer of the battle has grown to what a steady frame needs.
void warmUp(WorstBattle& battle) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        battle.frame();
        if (i % kRecycleEvery == 0) battle.recycle();
    }
}
#endif

TEST(SteadyFrameAllocation, TheWorstBattleFlattensIntoItsDrawListWithoutAllocating) {
#ifndef TALVEX_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "this build does not count allocations";
#else
    const BattleBenchStage stage(11);
    WorstBattle battle(BattleBenchStage::kLevel);
    ASSERT_NE(battle.game(), nullptr) << "the battle scene was not built";
    eng::DrawList list;
    const eng::Node* scene = eng::Director::get().runningScene();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        battle.frame();
        if (i % kRecycleEvery == 0) battle.recycle();
        eng::buildDrawList(scene, list);
    }
    uint64_t allocations = 0;
    size_t items = 0;
    for (int i = 0; i < kCountedFrames; ++i) {
        battle.frame();
        if (i % kRecycleEvery == 0) battle.recycle();
        ASSERT_TRUE(battle.waveRuns());
        const uint64_t before = AllocationCounter::count();
        eng::buildDrawList(scene, list);
        allocations += AllocationCounter::count() - before;
        items = std::max(items, list.items().size());
    }
    EXPECT_GT(items, 300u) << "the frames hold the whole worst board";
    EXPECT_EQ(allocations, 0u) << "over " << kCountedFrames << " frames of up to " << items << " items";
#endif
}

TEST(SteadyFrameAllocation, TheWorstBattlesWholeFramesAllocateNothing) {
#ifndef TALVEX_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "this build does not count allocations";
#else
    eng::Audio::install(std::make_unique<eng::NullAudio>());
    {
        const BattleBenchStage stage(11);
        WorstBattle battle(BattleBenchStage::kLevel);
        ASSERT_NE(battle.game(), nullptr) << "the battle scene was not built";
        warmUp(battle);
        uint64_t allocations = 0;
        size_t missiles = 0;
        for (int i = 0; i < kCountedFrames; ++i) {
            // Recycling makes enemies, as a wave's spawns do: outside what is counted.
            if (i % kRecycleEvery == 0) battle.recycle();
            ASSERT_TRUE(battle.waveRuns());
            const uint64_t before = AllocationCounter::count();
            battle.frame();
            (void)eng::Director::get().drawList();
            allocations += AllocationCounter::count() - before;
            missiles = std::max(missiles, WorstBattle::missilesInFlight(battle.game()->getBoard()));
        }
        EXPECT_GT(missiles, 40u) << "the board fires all the while";
        EXPECT_EQ(allocations, 0u) << "over " << kCountedFrames << " frames";
    }
    eng::Audio::install(std::make_unique<eng::NullAudio>());
#endif
}

// Recorded, the same frames still allocate nothing: a steady frame only counts in the recorder's
// open run, and outside input between frames is encoded into the room its writer reserved.
TEST(SteadyFrameAllocation, RecordingTheWorstBattleAllocatesNothingPerFrame) {
#ifndef TALVEX_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "this build does not count allocations";
#else
    eng::Audio::install(std::make_unique<eng::NullAudio>());
    {
        const BattleBenchStage stage(11);
        WorstBattle battle(BattleBenchStage::kLevel);
        ASSERT_NE(battle.game(), nullptr) << "the battle scene was not built";
        warmUp(battle);
        eng::RunRecorder recorder;
        recorder.writer().startRun({"c", "cc", "", 0});
        recorder.writer().beginSession(0, 0, "s");
        eng::RunRecorder::setActive(&recorder);
        uint64_t allocations = 0;
        for (int i = 0; i < kCountedFrames; ++i) {
            if (i % kRecycleEvery == 0) battle.recycle();
            ASSERT_TRUE(battle.waveRuns());
            const uint64_t before = AllocationCounter::count();
            // A touch that lands nowhere (an id no touch has): recorded, dispatched to nobody.
            if (i % 4 == 0) eng::Director::get().input().touchMove(99, {1, 1});
            battle.frame();
            (void)eng::Director::get().drawList();
            allocations += AllocationCounter::count() - before;
        }
        eng::RunRecorder::setActive(nullptr);
        EXPECT_EQ(recorder.writer().sessionFrames(), static_cast<uint64_t>(kCountedFrames));
        EXPECT_GT(recorder.writer().pending().size(), 0u);
        EXPECT_EQ(allocations, 0u) << "over " << kCountedFrames << " recorded frames";
    }
    eng::Audio::install(std::make_unique<eng::NullAudio>());
#endif
}

}  // namespace
