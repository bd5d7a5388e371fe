/*
 * Resumes a planted saved run in the real battle scene, fills the path with slowed enemies and
 * steps the battle by hand. The constructor leaves game_ null when the scene was not built, and
 * frame() and recycle() use it unchecked, so game() must be tested first. Calls to recycle()
 * between frames keep the load steady by replacing spent enemies and restoring hit points.
 */
#include "support/WorstBattle.h"

#include <vector>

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

namespace {

using Stage = BattleBenchStage;
constexpr float kEnemyHp = 1e9f;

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

// Places an enemy the given distance below the path's start. It goes both into the scene tree and
// into the way's own list, and recycle() has to take it out of both.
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

}  // namespace

WorstBattle::WorstBattle(int64_t level) {
    storeWorstRun(level);
    GameData* gd = GameData::getInstance();
    gd->isSplash = false;
    eng::Director::get().runWithScene(GameScene::createScene());
    eng::Director::get().mainLoop(Stage::kFrame);
    auto* game = dynamic_cast<GameScene*>(eng::Director::get().runningScene()->children().front());
    if (game == nullptr || !game->getIsBuilt()) return;
    game_ = game;
    // Otherwise the engine's frame would step the battle a second time, after the explicit update
    // in frame().
    game->disableUpdate();
    game->stageStart();
    gd->waveEnemyCnt = 0;  // no spawning: the enemies are placed below
    for (int i = 0; i < Stage::kEnemies; ++i)
        addSlowedEnemy(game->getEnemyWay(), 23.0f * static_cast<float>(i));
    gd->gameSpeed = Stage::kFastSpeed;
}

void WorstBattle::frame() {
    game_->update(Stage::kFrame);
    eng::Director::get().mainLoop(Stage::kFrame);
}

void WorstBattle::recycle() {
    EnemyWay* way = game_->getEnemyWay();
    EnemyList& list = *way->getEnemies();
    const float endY = EnemyWayBg::pathEndY(eng::Director::get().visibleSize());
    // Taken by reference, so that a removed enemy's entry can be set to null; the entries are
    // erased after the loop, since erasing here would upset the iteration.
    for (Enemy*& e : list) {
        // Height alone could also match an enemy on another leg of the path, so the move state is
        // checked too.
        const bool nearEnd = e->getMoveState() == 3 && e->position().y > endY - 300;
        if (!e->getIsIgnore() && e->getHp() > 0 && !nearEnd) continue;
        e->removeFromParent();
        e = nullptr;
    }
    std::erase(list, nullptr);
    while (list.size() < static_cast<size_t>(Stage::kEnemies)) addSlowedEnemy(way, 0);
    // Undoes the damage since the last call, so that enemies kept on the path do not wear down
    // over a long run.
    for (Enemy* e : list) e->setHp(kEnemyHp);
}

bool WorstBattle::waveRuns() const {
    const GameData* gd = GameData::getInstance();
    return gd->isWave && gd->playState == PlayState::Playing;
}

// Adds up the missiles held by each dot of each die on the board; a board without dice gives 0.
size_t WorstBattle::missilesInFlight(Board* board) {
    size_t n = 0;
    for (DiceTower* die : *board->getDices()) {
        for (const DiceDot* dot : die->getDiceDots()) n += dot->getMissiles().size();
    }
    return n;
}
