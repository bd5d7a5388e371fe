// The battle scene's frame step in the worst case a run can reach: 25 six-pip dice in every colour,
// upgrade level 20 in every colour, 60 slowed enemies on the path and the fast button at 12 times
// speed; and the same board with every level at the highest a resumed run keeps
// (TransUtils::kMaxUpgradeLevel), where the dice's bounds on shots and missiles hold the frame. The timed
// part is GameScene::update — path, board with every pip and missile, link step and HUD, then the clear and
// loss tests — as the engine calls it once per frame; the rest of the engine frame (timers, actions, draw
// list) runs untimed between iterations and is reported as a counter.
//
// The run is saved at wave 60, a boss wave, so no enemy is killed outright and the wave never ends;
// enemies that come near the end of the path are replaced by fresh ones at its head between timed
// steps, so all 60 stay on the path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "BattleBenchStage.h"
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
#include "support/alloc/AllocationCounter.h"

namespace {

using Stage = BattleBenchStage;
constexpr float kEnemyHp = 1e9f;
constexpr int kRecycleEvery = 8;  // frames; a slowed enemy needs far more to cover the margin below

using Clock = std::chrono::steady_clock;

// A saved run of the worst board, resumed by the battle scene like any other.
void storeWorstRun(int64_t level) {
    UserData* store = UserData::getInstance();
    store->setSystemDataTable(UserData::kBestStage, 100);
    GameRecordData record;
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        record.inputDiceData(cell, new DiceData(true, cell % TransUtils::kColorCount, Stage::kPips));
    }
    for (int64_t& l : *record.getUpgrade()) l = level;
    record.inputProgressData(new ProgressData(Stage::kEnemies, 0, 30));
    store->setGameRecrodData(UserData::kRecordSlot, &record);
}

size_t missilesInFlight(Board* board) {
    size_t n = 0;
    for (DiceTower* die : *board->getDices()) {
        for (const DiceDot* dot : die->getDiceDots()) n += dot->getMissiles().size();
    }
    return n;
}

Enemy* addSlowedEnemy(EnemyWay* way, float walked) {
    auto* e = eng::create<Enemy>();
    const eng::Vec2 start = EnemyWayBg::pathStart(eng::Director::get().visibleSize());
    e->setPosition(start.x, start.y - walked);
    e->setHp(kEnemyHp);
    e->addIced(1.0f);  // down to the floor: the slowest, so they crowd the path
    way->addChild(e);
    way->getEnemies()->push_back(e);
    return e;
}

// Keeps 60 live enemies on the path, off its last stretch.
void recycleEnemies(EnemyWay* way) {
    EnemyList& list = *way->getEnemies();
    const float endY = EnemyWayBg::pathEndY(eng::Director::get().visibleSize());
    for (Enemy*& e : list) {
        const bool nearEnd = e->getMoveState() == 3 && e->position().y > endY - 300;
        if (!e->getIsIgnore() && e->getHp() > 0 && !nearEnd) continue;
        e->removeFromParent();
        e = nullptr;
    }
    std::erase(list, nullptr);
    while (list.size() < static_cast<size_t>(Stage::kEnemies)) addSlowedEnemy(way, 0);
    for (Enemy* e : list) e->setHp(kEnemyHp);
}

void BM_BattleFrameStepWorstCase(benchmark::State& state) {
    const Stage stage(11);
    storeWorstRun(state.range(0));

    GameData* gd = GameData::getInstance();
    gd->isSplash = false;
    eng::Director::get().runWithScene(GameScene::createScene());
    eng::Director::get().mainLoop(Stage::kFrame);
    auto* game = dynamic_cast<GameScene*>(eng::Director::get().runningScene()->children().front());
    if (game == nullptr || !game->getIsBuilt()) {
        state.SkipWithError("the battle scene was not built");
        return;
    }
    game->disableUpdate();  // stepped here, timed
    game->stageStart();
    gd->waveEnemyCnt = 0;  // no spawning: the enemies are placed below
    for (int i = 0; i < Stage::kEnemies; ++i)
        addSlowedEnemy(game->getEnemyWay(), 23.0f * static_cast<float>(i));
    gd->gameSpeed = Stage::kFastSpeed;

    double frameSeconds = 0;
    int64_t frames = 0;
    size_t mostMissiles = 0;
    uint64_t allocations = 0;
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
        mostMissiles = std::max(mostMissiles, missilesInFlight(game->getBoard()));
        if (++frames % kRecycleEvery == 0) recycleEnemies(game->getEnemyWay());
        if (!gd->isWave || gd->playState != 1) {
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
