/*
 * Flies a missile towards its target and draws the effects around it. baseDataInit has to come
 * before generateSpr, because the dot's colour follows the type stored there. After that update is
 * the driver: it passes a living target to moveToTarget, which calls attackToTarget on contact,
 * and calls die when there is nothing left to hit. Both hooks are empty in the base class, and
 * nothing here raises isIgnore, so a kind's die must do it or update would call die again in the
 * next frame.
 */
#include "battle/BaseMissile.h"

#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {

constexpr int kEffectGlobalOrder = 2;
constexpr float kDotFadeTime = 0.01f;
constexpr float kLingerTime = 0.5f;
constexpr int kPaintFrames = 8;
constexpr float kPaintFrameTime = 0.0375f;
constexpr float kPaintFadeTime = 0.1f;
constexpr float kPaintJitter = 10;

std::vector<std::string> paintFrames() {
    std::vector<std::string> frames;
    for (int n = 1; n <= kPaintFrames; ++n)
        frames.push_back("texture/effect/paint/" + std::to_string(n) + ".png");
    return frames;
}

}  // namespace

BaseMissile::BaseMissile() : visibleSize(eng::Director::get().visibleSize()) {}

float BaseMissile::speedFactor() { return GameData::getInstance()->gameSpeed; }

// The type is stored before the damage is worked out, since getUpgradeDemage looks the bonus up by
// it. A bonus of 4 gives 5 damage, and no bonus still gives 1.
void BaseMissile::baseDataInit(int kindType) {
    isIgnore = false;
    target.reset();
    speed = kSpeed;
    type = kindType;
    demage = getUpgradeDemage() + 1;
}

float BaseMissile::getUpgradeDemage() const {
    return static_cast<float>(TransUtils::upgradeDemageFromType(type));
}

void BaseMissile::generateSpr() {
    spr = eng::create<eng::Sprite>("texture/dice/dot.png");
    spr->setGlobalOrder(kEffectGlobalOrder);
    spr->setTint(TransUtils::diceTypeToDiceColor(type));
    addChild(spr);
    // In fast mode missiles fly unseen.
    if (speedFactor() > 1.0f) spr->setVisible(false);
}

void BaseMissile::setTargetVec(EnemyList* list) {
    targetVec = list;
    setRandomTarget();
}

void BaseMissile::setRandomTarget() {
    if (targetVec == nullptr || targetVec->empty()) {
        target.reset();
        return;
    }
    int last = static_cast<int>(targetVec->size()) - 1;
    setTarget((*targetVec)[static_cast<size_t>(eng::Random::intIn(0, last))]);
}

void BaseMissile::update(float dt) {
    if (isIgnore) return;
    if (!target || target->getHp() <= 0) {
        die();
    } else if (target->getIsIgnore()) {
        // Gone before contact: the missile vanishes in its next step, and never chooses again.
        target.reset();
    } else {
        moveToTarget(dt);
    }
}

eng::Vec2 BaseMissile::targetPosInParent() const {
    eng::Vec2 scenePos = target->position();
    return parent() != nullptr ? parent()->toLocal(scenePos) : scenePos;
}

void BaseMissile::moveToTarget(float dt) {
    eng::Vec2 p = targetPosInParent();
    eng::Vec2 pos = position();
    float reach = speed * dt;
    eng::Vec2 toTarget = p - pos;
    float length = toTarget.length();
    // Contact is tested after the step and allows one further step. With dt 0.01 the reach is 20:
    // from 35 away the step leaves 15, so the missile snaps onto the target and strikes; from 10
    // away it overshoots by 10 and strikes as well. A missile already on the target skips the
    // division by zero and strikes.
    eng::Vec2 next = length > 0 ? pos + toTarget * (reach / length) : pos;
    if (next.distance(p) <= reach) {
        setPosition(p);
        attackToTarget();
        return;
    }
    setPosition(next);
}

void BaseMissile::gameOverAction(float t) {
    spr->runAction(eng::act::fadeOut(t));
    runAction(eng::act::seq(eng::act::delay(t), eng::act::removeSelf()));
}

void BaseMissile::fadeAway() {
    float f = speedFactor();
    spr->runAction(eng::act::seq(eng::act::fadeOut(kDotFadeTime / f), eng::act::removeSelf()));
    runAction(eng::act::seq(eng::act::delay(kLingerTime / f), eng::act::removeSelf()));
}

// Climbs from the pip to the die to the board, giving null where a link is missing.
eng::Node* BaseMissile::effectParent() const {
    eng::Node* dot = parent();
    eng::Node* die = dot != nullptr ? dot->parent() : nullptr;
    return die != nullptr ? die->parent() : nullptr;
}

eng::Vec2 BaseMissile::effectPos() const { return TransUtils::getMissileEffectPosByDice(this); }

void BaseMissile::paintEffect(eng::Vec2 offset) {
    float f = speedFactor();
    eng::Node* board = effectParent();
    // Fast mode skips the splashes altogether.
    if (f != 1.0f || board == nullptr) return;
    // The splash hangs on the board, not on the missile, so it plays its 8 x 0.0375 = 0.3 s of
    // frames and 0.1 s of fading independently of the missile's own removal.
    auto* paint = eng::create<eng::Sprite>("texture/effect/paint/1.png");
    paint->setGlobalOrder(kEffectGlobalOrder);
    paint->setTint(TransUtils::diceTypeToDiceColor(type));
    paint->setRotation(eng::Random::cosmeticFloatIn(0, 360));
    float dx = eng::Random::cosmeticFloatIn(-kPaintJitter, kPaintJitter);
    float dy = eng::Random::cosmeticFloatIn(-kPaintJitter, kPaintJitter);
    paint->setPosition(effectPos() + offset + eng::Vec2{dx, dy});
    board->addChild(paint);
    paint->runAction(eng::act::seq(eng::act::animate(paintFrames(), kPaintFrameTime / f),
                                   eng::act::fadeOut(kPaintFadeTime / f), eng::act::removeSelf()));
}
