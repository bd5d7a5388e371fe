/*
 * Keeps the poison and ice state of one enemy and shows it with two sprites that stay hidden until
 * the first hit of their kind. Hits add up through addPoison and addIced; the enemy's update polls
 * checkPosion for due ticks, deals the damage itself, and multiplies its step by icePower.
 */
#include "battle/EnemyEffect.h"

#include "model/TransUtils.h"

namespace {
constexpr int kPoisonColorIndex = 3;
constexpr const char* kPoisonMark = "texture/effect/poison/mark.png";
constexpr const char* kIceImageDir = "texture/effect/ice/";
}  // namespace

EnemyEffect::EnemyEffect() {
    visibleSize = eng::Director::get().visibleSize();
    dataInit();
    generatePoisonSpr();
    generateIceSpr();
}

void EnemyEffect::dataInit() {
    isPoison = false;
    isIced = false;
    poisonDemage = 0;
    icePower = 1.0f;
    poisonTimer = 0;
    poisonDelay = 1.0f;
}

void EnemyEffect::generatePoisonSpr() {
    poisonSpr = eng::create<eng::Sprite>(kPoisonMark);
    poisonSpr->setRotation(eng::Random::cosmeticFloatIn(0, 360));
    poisonSpr->setTint(TransUtils::diceTypeToDiceColor(kPoisonColorIndex));
    poisonSpr->setVisible(false);
    addChild(poisonSpr);
}

void EnemyEffect::generateIceSpr() {
    iceSpr = eng::create<eng::Sprite>(std::string(kIceImageDir) + "1.png");
    iceSpr->setVisible(false);
    addChild(iceSpr);
}

// Later hits raise the damage but leave the clock alone, so two hits of 50 make the next tick deal
// 100 without delaying it.
void EnemyEffect::addPoison(float value) {
    onPoison();
    poisonDemage += value;
}

void EnemyEffect::onPoison() {
    if (isPoison) return;
    isPoison = true;
    poisonSpr->setVisible(true);
}

bool EnemyEffect::checkPosion(float dt) {
    if (!isPoison) return false;
    poisonTimer += dt;
    if (poisonTimer < poisonDelay) return false;
    // Subtracting keeps the rhythm: 0.95 plus a step of 0.1 gives a tick and leaves 0.05. One call
    // yields at most one tick, so a longer remainder waits for the next call.
    poisonTimer -= poisonDelay;
    poisonAttackAction();
    return true;
}

void EnemyEffect::poisonAttackAction() {
    using namespace eng::act;
    poisonSpr->runAction(seq(fadeTo(0.2f, 200), fadeTo(0.2f, 255)));
    poisonSpr->runAction(seq(scaleTo(0.1f, 1.0f, 1.2f), scaleTo(0.1f, 1.0f, 1.0f)));
}

void EnemyEffect::addIced(float value) {
    onIced();
    icePower -= value;
    // At 0.3, a hit of 0.1 would give 0.2 and is held at 0.25.
    if (icePower < kIcePowerFloor) icePower = kIcePowerFloor;
    renewIceImage();
}

void EnemyEffect::onIced() {
    if (isIced) return;
    isIced = true;
    iceSpr->setVisible(true);
}

void EnemyEffect::renewIceImage() {
    // Built once: every ice hit renews the image.
    static const std::string kFrames[3] = {std::string(kIceImageDir) + "1.png",
                                           std::string(kIceImageDir) + "2.png",
                                           std::string(kIceImageDir) + "3.png"};
    // The image follows the remaining speed: 0.75 and above shows the first, 0.5 up to 0.75 the
    // second, anything lower the third.
    iceSpr->setImage(kFrames[icePower >= 0.75f ? 0 : icePower >= 0.5f ? 1 : 2]);
    using namespace eng::act;
    iceSpr->runAction(seq(scaleTo(0.1f, 1.0f, 1.2f), scaleTo(0.1f, 1.0f, 1.0f)));
}
