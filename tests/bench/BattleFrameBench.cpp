// The battle scene's frame step in the worst case a run can reach: 25 six-pip dice in every colour,
// upgrade level 20 in every colour, 60 slowed enemies on the path and the fast button at 12 times
// speed; and the same board with every level at the highest a resumed run keeps
// (TransUtils::kMaxUpgradeLevel), where the dice's bounds on shots and missiles hold the frame. The timed
// part is GameScene::update — path, board with every pip and missile, link step and HUD, then the clear and
// loss tests — as the engine calls it once per frame; the rest of the engine frame (timers, actions, draw
// list) runs untimed between iterations and is reported as a counter, with the heap allocations a
// frame makes once the battle is warmed up.
//
// The battle is support/WorstBattle's: enemies near the end of the path are replaced by fresh ones
// at its head between timed steps, so all 60 stay on the path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "battle/Board.h"
#include "battle/DiceDot.h"
#include "battle/DiceTower.h"
#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "battle/EnemyWayBg.h"
#include "game/GameScene.h"
#include "model/DiceData.h"
#include "model/GameData.h"
#include "model/GameRecordData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"
#include "support/BattleBenchStage.h"
#include "support/WorstBattle.h"
#include "support/alloc/AllocationCounter.h"

namespace {

using Stage = BattleBenchStage;
constexpr int kRecycleEvery = 8;  // frames; a slowed enemy needs far more to cover the margin below
// Frames run before anything is counted, as a wave's first seconds do: every die's missile list, the
// action slots and the sound records grow to the size they keep.
constexpr int kWarmUpFrames = 240;

using Clock = std::chrono::steady_clock;

void BM_BattleFrameStepWorstCase(benchmark::State& state) {
    const Stage stage(11);
    WorstBattle battle(state.range(0));
    GameScene* game = battle.game();
    if (game == nullptr) {
        state.SkipWithError("the battle scene was not built");
        return;
    }
    GameData* gd = GameData::getInstance();

    double frameSeconds = 0;
    int64_t frames = 0;
    size_t mostMissiles = 0;
    uint64_t allocations = 0;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        battle.frame();
        if (i % kRecycleEvery == 0) battle.recycle();
    }
    for (auto _ : state) {
        const uint64_t a0 = AllocationCounter::count();
        const auto t0 = Clock::now();
        game->update(Stage::kFrame);
        const auto t1 = Clock::now();
        eng::Director::get().mainLoop(Stage::kFrame);
        const auto t2 = Clock::now();
        allocations += AllocationCounter::count() - a0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        frameSeconds += std::chrono::duration<double>(t2 - t0).count();
        mostMissiles = std::max(mostMissiles, WorstBattle::missilesInFlight(game->getBoard()));
        if (++frames % kRecycleEvery == 0) battle.recycle();
        if (!battle.waveRuns()) {
            state.SkipWithError("the wave ended during the benchmark");
            break;
        }
    }
    state.counters["whole_frame_us"] = frames ? 1e6 * frameSeconds / static_cast<double>(frames) : 0;
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["enemies"] = static_cast<double>(game->getEnemyWay()->getEnemies()->size());
    state.counters["dice"] = static_cast<double>(game->getBoard()->getDices()->size());
    state.counters["level"] = static_cast<double>(gd->upgradeLevel[0]->getNum());
    // Flat memory: the most missiles in the air at once stays put however long the run.
    state.counters["most_missiles"] = static_cast<double>(mostMissiles);
}

}  // namespace

BENCHMARK(BM_BattleFrameStepWorstCase)
    ->ArgName("level")
    ->Arg(Stage::kLevel)
    ->Arg(TransUtils::kMaxUpgradeLevel)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
