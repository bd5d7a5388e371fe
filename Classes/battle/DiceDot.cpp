/*
 * Turns the die's call to shoot into missiles and steps them until they are spent. shotMissile
 * creates the kind for the pip's current type, lets it choose a target and adds it both to the
 * list and as a child. The list decides what is stepped and counted, while the child link keeps
 * the node on screen, so a missile can leave the list and still finish fading.
 */
#include "battle/DiceDot.h"

#include "battle/DeathMissile.h"
#include "battle/DiceTower.h"
#include "battle/ElecMissile.h"
#include "battle/FireMissile.h"
#include "battle/IceMissile.h"
#include "battle/PoisonMissile.h"
#include "battle/SpeedMissile.h"
#include "model/TransUtils.h"

namespace {

constexpr float kShotScale = 1.25f;
constexpr float kShotGrowTime = 0.05f;
constexpr float kShotBackTime = 0.1f;

}  // namespace

DiceDot::DiceDot(int colour, int index) : index(index), type(colour) {
    // Room for all the die may have in the air, so a battle's shots never grow the list mid-wave.
    missiles.reserve(DiceTower::kMaxMissilesInFlight);
    generateSpr();
}

void DiceDot::generateSpr() {
    spr = eng::create<eng::Sprite>("texture/dice/dot.png");
    spr->setTint(TransUtils::diceTypeToDiceColor(type));
    addChild(spr);
}

void DiceDot::setOriginPos(eng::Vec2 p) {
    originPos = p;
    setPosition(p);
}

// Moves just the sprite, not the node. The scale is kept because shotAction has to return to it.
void DiceDot::setDrawing(eng::Vec2 offset, float scale) {
    drawScale = scale;
    spr->stopAllActions();
    spr->setPosition(offset);
    spr->setScale(scale);
}

BaseMissile* DiceDot::createMissile(int type) {
    switch (type) {
        case TransUtils::kColorElectric:
            return eng::create<ElecMissile>();
        case TransUtils::kColorIce:
            return eng::create<IceMissile>();
        case TransUtils::kColorPoison:
            return eng::create<PoisonMissile>();
        case TransUtils::kColorDeath:
            return eng::create<DeathMissile>();
        case TransUtils::kColorSpeed:
            return eng::create<SpeedMissile>();
        default:
            return eng::create<FireMissile>();
    }
}

void DiceDot::update(float dt) {
    for (BaseMissile* missile : missiles) missile->update(dt);
    updateCleanMissile();
}

void DiceDot::updateCleanMissile() {
    // A flagged missile is merely forgotten here; its node goes through its own removal action.
    std::erase_if(missiles, [](BaseMissile* m) { return m->getIsIgnore(); });
}

void DiceDot::shotMissile(EnemyList* enemies) {
    BaseMissile* missile = createMissile(type);
    missile->setTargetVec(enemies);
    missiles.push_back(missile);
    addChild(missile);
    shotAction();
}

void DiceDot::shotAction() {
    // A quick second shot restarts the pulse instead of stacking on the first. At a resting scale
    // of 0.8 the pip grows to 1.25 x 0.8 = 1 and is back at 0.8 after 0.15 s.
    spr->stopAllActions();
    spr->runAction(eng::act::seq(
        eng::act::ease(eng::Ease::ElasticInOut, eng::act::scaleTo(kShotGrowTime, kShotScale * drawScale)),
        eng::act::ease(eng::Ease::ElasticInOut, eng::act::scaleTo(kShotBackTime, drawScale))));
}

void DiceDot::gameOverAction(float t) {
    for (BaseMissile* missile : missiles) missile->gameOverAction(t);
    // With the list empty the missiles are no longer stepped, so they hang still while they fade
    // and can't strike.
    missiles.clear();
}
