/*
 * Deals the shot's damage to the target, then to its neighbours, and draws a ring as wide as the
 * splash. The missile flags itself ignored and fades only after the damage is done.
 */
#include "battle/FireMissile.h"

#include "model/TransUtils.h"

namespace {

constexpr int kRingGlobalOrder = 2;
constexpr int kRingOpacity = 120;
// The ring image is 200 units across: radius 100 at scale 1.
constexpr float kRingRadius = 100;
// The ring overshoots the splash radius by this much before it settles.
constexpr float kRingOvershoot = 50;
constexpr float kRingStepTime = 0.1f;

}  // namespace

FireMissile::FireMissile() {
    dataInit();
    generateSpr();
}

void FireMissile::dataInit() {
    baseDataInit(TransUtils::kColorFire);
    fireRange = static_cast<float>(TransUtils::upgradeElementFromType(type));
}

void FireMissile::attackToTarget() {
    target->demaged(demage, true);
    fireAttack();
    die();
}

void FireMissile::die() {
    setIsIgnore(true);
    fireEffect();
    fadeAway();
}

void FireMissile::fireEffect() { paintEffect({0, 0}); }

void FireMissile::splashDamage() {
    // Without an enemy list there is no splash, but the target has already been hit.
    if (targetVec == nullptr) return;
    eng::Vec2 centre = target->position();
    // Every victim takes the full damage, not a share.
    for (Enemy* e : *targetVec) {
        // The target took its damage in attackToTarget, and ignored enemies can still be listed
        // until the path's next clean-up.
        if (e == target.get() || e->getIsIgnore()) continue;
        if (e->position().distance(centre) <= fireRange) e->demaged(demage, true);
    }
}

void FireMissile::fireAttack() {
    splashDamage();
    eng::Node* board = effectParent();
    // Only the ring needs a parent node, so the splash comes before this exit.
    if (board == nullptr) return;
    float f = speedFactor();
    auto* ring = eng::create<eng::Sprite>("texture/effect/fire/effect.png");
    ring->setScale(0);
    ring->setGlobalOrder(kRingGlobalOrder);
    ring->setOpacity(kRingOpacity);
    ring->setPosition(effectPos());
    board->addChild(ring);
    // For a range of 150 the ring grows to scale 2.0, settles at 1.5 and fades. At speed factor 2
    // each 0.1 step takes 0.05.
    ring->runAction(eng::act::seq(
        eng::act::ease(eng::Ease::ElasticInOut,
                       eng::act::scaleTo(kRingStepTime / f, (fireRange + kRingOvershoot) / kRingRadius)),
        eng::act::ease(eng::Ease::ElasticInOut,
                       eng::act::scaleTo(kRingStepTime / f, fireRange / kRingRadius)),
        eng::act::fadeOut(kRingStepTime / f), eng::act::removeSelf()));
}
