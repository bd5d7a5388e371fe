/*
 * Deals the ordinary damage, then rolls for an outright kill. attackToTarget() calls die() between
 * the two; the missile's node and its target reference outlast that call, so deathAttack() can
 * still use both.
 */
#include "battle/DeathMissile.h"

#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {

constexpr float kChanceRange = 100;
constexpr int kMarkGlobalOrder = 2;
constexpr float kMarkScale = 1.5f;
constexpr float kMarkRise = 300;
constexpr float kMarkTime = 0.5f;

}  // namespace

DeathMissile::DeathMissile() {
    // Sets the type from which generateSpr() takes the colour, so it must run first.
    dataInit();
    generateSpr();
}

void DeathMissile::dataInit() {
    baseDataInit(TransUtils::kColorDeath);
    deathChance = static_cast<float>(TransUtils::upgradeElementFromType(type));
}

void DeathMissile::attackToTarget() {
    target->demaged(demage, true);
    die();
    deathAttack();
}

void DeathMissile::die() {
    setIsIgnore(true);
    deathEffect();
    fadeAway();
}

void DeathMissile::deathEffect() { paintEffect({0, 0}); }

void DeathMissile::deathAttack() {
    // Bosses cannot be killed outright.
    if (GameData::getInstance()->isBossWave->getNum() != 0) return;
    // With a chance of 25, a roll of 25 or less kills and a roll of 25.1 does not.
    if (eng::Random::floatIn(0, kChanceRange) > deathChance) return;
    // The kill is dealt as damage equal to the remaining hp.
    target->demaged(target->getHp(), true);
    eng::Node* board = effectParent();
    if (board == nullptr) return;
    float f = speedFactor();
    auto* mark = eng::create<eng::Sprite>("texture/effect/death/mark.png");
    mark->setGlobalOrder(kMarkGlobalOrder);
    mark->setScale(kMarkScale);
    mark->setPosition(effectPos());
    board->addChild(mark);
    mark->runAction(eng::act::seq(
        eng::act::par(eng::act::moveBy(kMarkTime / f, {0, kMarkRise}), eng::act::fadeOut(kMarkTime / f)),
        eng::act::removeSelf()));
}
