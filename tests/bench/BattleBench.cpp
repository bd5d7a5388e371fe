// The dice and missiles' share of the battle frame at its heaviest: 25 six-pip dice in every colour at
// upgrade level 20, 60 slowed enemies on the path, the fast button at 12 times speed. The timed part
// is the board's step (every die, pip and missile, with the hits and their effects) and the link step
// (every shot fired), as the battle scene runs them once per frame; the path's step and the rest of
// the engine frame (actions of the rings, bolts and marks, the draw list) run untimed in between.
// BattleFrameBench times the battle scene's whole step around the same board.
#include <benchmark/benchmark.h>

#include <chrono>

#include "battle/Board.h"
#include "battle/DiceDot.h"
#include "battle/DiceTower.h"
#include "battle/Enemy.h"
#include "battle/EnemyWay.h"
#include "battle/LinkControl.h"
#include "engine/Engine.h"
#include "model/DiceData.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "support/BattleBenchStage.h"

namespace {

using Stage = BattleBenchStage;
using Clock = std::chrono::steady_clock;

void BM_BattleFrameDiceAndMissiles(benchmark::State& state) {
    const Stage stage(7);
    GameData* gd = GameData::getInstance();
    gd->dataInit();
    for (ShieldData* level : gd->upgradeLevel) level->initNum(Stage::kLevel);
    // Bosses cannot be killed outright, so the 60 enemies stay on the path for the whole run.
    gd->isBossWave->initNum(1);
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        gd->gameRecordData->inputDiceData(cell,
                                          new DiceData(true, cell % TransUtils::kColorCount, Stage::kPips));
    }

    auto* scene = eng::create<eng::Scene>();
    auto* way = eng::create<EnemyWay>();
    scene->addChild(way);
    auto* board = eng::create<Board>();
    scene->addChild(board, 2);
    for (int i = 0; i < Stage::kEnemies; ++i) {
        auto* e = eng::create<Enemy>();
        e->setPosition(123.5f, 2008.0f - 20.0f * static_cast<float>(i));
        e->setHp(1e9f);
        e->addIced(1.0f);
        way->addChild(e);
        way->getEnemies()->push_back(e);
    }
    LinkControl link;
    link.setLink(way, board);
    gd->isWave = true;
    gd->playState = PlayState::Playing;
    gd->gameSpeed = Stage::kFastSpeed;
    eng::Director::get().runWithScene(scene);
    eng::Director::get().mainLoop(0);

    const float step = Stage::kFrame * Stage::kFastSpeed;
    int64_t shots = 0;
    for (auto _ : state) {
        way->update(step);
        const auto t0 = Clock::now();
        board->update(step);
        link.update(step);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        eng::Director::get().mainLoop(Stage::kFrame);
        for (DiceTower* die : *board->getDices()) {
            for (DiceDot* dot : die->getDiceDots()) shots += static_cast<int64_t>(dot->getMissiles().size());
        }
    }

    state.counters["missiles_in_flight"] =
        benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kAvgIterations);
    state.counters["enemies"] = static_cast<double>(way->getEnemies()->size());
}

}  // namespace

BENCHMARK(BM_BattleFrameDiceAndMissiles)->UseManualTime()->Unit(benchmark::kMicrosecond);
