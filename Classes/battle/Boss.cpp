/*
 * Assembles a boss from Enemy's building helpers with larger sizes, and gives it a death that pays
 * by wave number.
 */
#include "battle/Boss.h"

#include "battle/EnemyEffect.h"
#include "bridge/SoundManager.h"
#include "model/GameData.h"

namespace {
constexpr float kBossSpeed = 375;
constexpr float kBossBodySize = 180;
constexpr float kBossLabelFontSize = 80;
constexpr float kDeathEdgeScale = 3.2f;
constexpr int kCoinPerWave = 10;
}  // namespace

// While Enemy's constructor runs, virtual calls cannot reach the overrides below, so the base gets
// the tag and the boss builds its own parts here.
Boss::Boss() : Enemy(NoChildren{}) {
    speed = kBossSpeed;
    generateSpr();
    generateEnemyEffect();
    generateHpLabel();
}

// Black until the first colour refresh paints it like the outline.
void Boss::generateSpr() { buildBody(kBossBodySize, eng::kBlack); }

void Boss::generateEnemyEffect() {
    enemyEffect = eng::create<EnemyEffect>();
    // The overlays are drawn for an ordinary enemy's size.
    enemyEffect->setScale(kBossBodySize / kBodySize);
    addChild(enemyEffect);
}

void Boss::generateHpLabel() { buildHpLabel(kBossLabelFontSize); }

void Boss::die() {
    if (isIgnore) return;
    SoundManager::effectSound(SoundManager::kEnemyDieSound, false);
    GameData* gd = GameData::getInstance();
    // The boss of wave 20 pays 20 * 10 = 200 coins.
    gd->coin->sumNum(gd->stageNum->getNum() * kCoinPerWave);
    playDeathFade(kDeathEdgeScale);
    runAction(eng::act::seq(eng::act::delay(kDeathTime), eng::act::removeSelf()));
}
