/*
 * Deals one plain hit, then flags itself ignored and fades, in the same order of steps as the fire
 * and ice shots.
 */
#include "battle/SpeedMissile.h"

#include "model/TransUtils.h"

SpeedMissile::SpeedMissile() {
    dataInit();
    generateSpr();
}

void SpeedMissile::dataInit() { baseDataInit(TransUtils::kColorSpeed); }

void SpeedMissile::attackToTarget() {
    target->demaged(demage, true);
    speedAttack();
    die();
}

void SpeedMissile::die() {
    setIsIgnore(true);
    speedEffect();
    fadeAway();
}

void SpeedMissile::speedEffect() { paintEffect({0, 0}); }

void SpeedMissile::speedAttack() {}
