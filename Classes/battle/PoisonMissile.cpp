/*
 * Hits the target once, flags itself ignored and fades, and adds its poison to the target.
 */
#include "battle/PoisonMissile.h"

#include "model/TransUtils.h"

PoisonMissile::PoisonMissile() {
    dataInit();
    generateSpr();
}

void PoisonMissile::dataInit() {
    baseDataInit(TransUtils::kColorPoison);
    poisonValue = static_cast<float>(TransUtils::upgradeElementFromType(type));
}

void PoisonMissile::attackToTarget() {
    target->demaged(demage, true);
    // The poison step still uses target, so die() must leave it set.
    die();
    PoisonAttack();
}

void PoisonMissile::die() {
    setIsIgnore(true);
    PoisonEffect();
    fadeAway();
}

void PoisonMissile::PoisonEffect() { paintEffect({0, 0}); }

void PoisonMissile::PoisonAttack() { target->addPoison(poisonValue); }
