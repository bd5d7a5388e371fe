#include "battle/EnemyWay.h"

#include <algorithm>

#include "battle/Boss.h"
#include "battle/Enemy.h"
#include "battle/EnemyWayBg.h"
#include "bridge/SoundManager.h"
#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {
constexpr int kBossWaveEvery = 10;
constexpr float kSpawnDelay = 1.0f;
constexpr float kHopJumpMin = 300, kHopJumpMax = 400;
constexpr float kHopSideways = 500;
constexpr float kHopBelowTop = 200;  // the hop lands between H and H - 200 below where it starts
}  // namespace

EnemyWay::EnemyWay() {
    visibleSize = eng::Director::get().visibleSize();
    spawnTimer = 0;
    spawnDelay = kSpawnDelay;
    enemies = std::make_unique<EnemyList>();
    generateBg();
}

void EnemyWay::generateBg() {
    wayBg = eng::create<EnemyWayBg>();
    wayBg->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(wayBg);
}

void EnemyWay::waveStart() {
    GameData* gd = GameData::getInstance();
    if (gd->isWave) return;
    const int64_t stage = gd->stageNum->getNum();
    // Stage 20 sets the boss flag, stage 21 leaves it as it is; isClear is what puts it back to 0.
    if (stage % kBossWaveEvery == 0) gd->isBossWave->renewNum(1);
    gd->waveCleanCnt = 0;
    gd->waveEnemyCnt = TransUtils::waveCntByStageNum(stage);
    spawnCnt = 0;
    cleanCnt = 0;
    spawnTimer = 0;
    isFailed = false;
    showOnWay();
    SoundManager::playBgm(SoundManager::kWaveStartSound, false);
}

void EnemyWay::update(float dt) {
    // Index loop: an enemy's update never changes the list, but this keeps the pass safe regardless.
    for (size_t i = 0; i < enemies->size(); ++i) {
        Enemy* enemy = (*enemies)[i];
        enemy->update(dt);
        // One enemy at the path's end loses the wave, and the flag stays set until the next
        // waveStart.
        if (enemy->getIsMoveEnd()) isFailed = true;
    }
    updateSpawnEnemy(dt);
    updateEnemyClean();
    GameData::getInstance()->waveCleanCnt = static_cast<int32_t>(cleanCnt);
}

void EnemyWay::updateSpawnEnemy(float dt) {
    GameData* gd = GameData::getInstance();
    if (!gd->isWave) return;
    if (static_cast<int64_t>(spawnCnt) == gd->waveEnemyCnt) return;
    spawnTimer += dt;
    // With steps of 0.4 the timer reads 0.4, 0.8, 1.2: the third step spawns and the extra 0.2 is
    // lost.
    if (spawnTimer < spawnDelay) return;
    if (gd->isBossWave->getNum() != 0) {
        spawnBoss();
    } else {
        spawnEnemy();
    }
    // The overshoot is dropped: at most one enemy per update, at least a second apart. The battle
    // steps the path in fixed slices of a 60th of a second, so neither the drop (less than a slice)
    // nor the limit depends on the frame rate.
    spawnTimer = 0;
    spawnCnt += 1;
}

void EnemyWay::spawnEnemy() { placeSpawned(eng::create<Enemy>()); }

void EnemyWay::spawnBoss() { placeSpawned(eng::create<Boss>()); }

void EnemyWay::placeSpawned(Enemy* enemy) {
    enemy->setPosition(EnemyWayBg::pathStart(visibleSize));
    addChild(enemy);
    enemies->push_back(enemy);
}

void EnemyWay::updateEnemyClean() {
    const auto gone =
        std::remove_if(enemies->begin(), enemies->end(), [](Enemy* e) { return e->getIsIgnore(); });
    // Count before erasing, while both iterators are still valid: 5 enemies with 2 ignored add 2
    // here and leave 3 in the list.
    cleanCnt += enemies->end() - gone;
    enemies->erase(gone, enemies->end());
}

bool EnemyWay::isClear() {
    GameData* gd = GameData::getInstance();
    // The target is worked out from the current stage number, so ask before the stage advances, or
    // the count is compared with another wave's size.
    if (cleanCnt != TransUtils::waveCntByStageNum(gd->stageNum->getNum())) return false;
    if (gd->isBossWave->getNum() != 0) gd->isBossWave->renewNum(0);
    return true;
}

void EnemyWay::showOnWay() { wayBg->showOn(); }

void EnemyWay::showOffWay() { wayBg->showOff(); }

void EnemyWay::gameOverAction(float t) {
    using namespace eng::act;
    const float h = visibleSize.height;
    for (Enemy* enemy : *enemies) {
        const eng::Vec2 hop{eng::Random::cosmeticFloatIn(-kHopSideways, kHopSideways),
                            eng::Random::cosmeticFloatIn(-h, kHopBelowTop - h)};
        const float height = eng::Random::cosmeticFloatIn(kHopJumpMin, kHopJumpMax);
        enemy->runAction(seq(delay(t), jumpBy(t, hop, height, 1), fadeOut(t), removeSelf()));
    }
    enemies->clear();
}
