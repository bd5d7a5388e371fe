/*
 * Hits the target once, then adds a lasting slow to it, and finally flags itself ignored and
 * fades.
 */
#include "battle/IceMissile.h"

#include "model/TransUtils.h"

namespace {

// The ice colour's element value is a slow in per cent.
constexpr float kPercent = 100;

}  // namespace

IceMissile::IceMissile() {
    dataInit();
    generateSpr();
}

void IceMissile::dataInit() {
    baseDataInit(TransUtils::kColorIce);
    // An element value of 5 becomes 0.05, the amount each hit passes to addIced.
    icedValue = static_cast<float>(TransUtils::upgradeElementFromType(type)) / kPercent;
}

void IceMissile::attackToTarget() {
    target->demaged(demage, true);
    IceAttack();
    die();
}

void IceMissile::die() {
    setIsIgnore(true);
    IceEffect();
    fadeAway();
}

void IceMissile::IceEffect() { paintEffect({0, 0}); }

void IceMissile::IceAttack() { target->addIced(icedValue); }
