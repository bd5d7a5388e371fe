/*
 * Carries an enemy from construction to the end of its death fade. Each update moves it, lets
 * poison deal its tick, refreshes tint and label, and checks the hit points last, so a missile's
 * hit lowers them at once but kills only when the next update gets there. Dying sets isIgnore,
 * which shuts off flicker, hit sounds and a second payout while the fade runs. Slow factor and
 * poison ticks come from the EnemyEffect child, and enemies share one hit-sound counter in
 * GameData.
 */
#include "battle/Enemy.h"

#include <algorithm>

#include "battle/EnemyEffect.h"
#include "battle/EnemyWayBg.h"
#include "bridge/SoundManager.h"
#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {
constexpr float kEnemySpeed = 250;
constexpr float kLabelFontSize = 50;
constexpr float kLabelMaxWidth = 150;    // wider labels are shrunk ...
constexpr float kLabelShownWidth = 100;  // ... to this width
constexpr float kDeathEdgeScale = 2.0f;
constexpr float kHitSoundGap = 0.1f;
constexpr int kCoinPerEnemy = 10;
constexpr const char* kBodyImage = "texture/dice/body.png";
constexpr const char* kEdgeImage = "texture/dice/edge.png";

// An image 100 wide that should be 110 gets the factor 1.1; a size of zero gives 1 instead of a
// division by zero.
float scaleToFit(float want, float have) { return have > 0 ? want / have : 1.0f; }
}  // namespace

// Builds no children, so updateSprColor finds null sprites and just works out hpColor. It needs hp
// set first, and buildBody later needs its result.
Enemy::Enemy(NoChildren) {
    visibleSize = eng::Director::get().visibleSize();
    moveState = 1;
    speed = kEnemySpeed;
    isIgnore = false;
    isSkipMove = true;
    hp = static_cast<float>(maxHp());
    updateSprColor();
}

Enemy::Enemy() : Enemy(NoChildren{}) {
    generateSpr();
    generateEnemyEffect();
    generateHpLabel();
}

float Enemy::maxHp() const {
    GameData* gd = GameData::getInstance();
    return static_cast<float>(TransUtils::enemyHpByStageLevel(gd->stageNum->getNum()));
}

void Enemy::generateSpr() { buildBody(kBodySize, hpColor); }

void Enemy::buildBody(float size, eng::Color3 bodyTint) {
    bodySpr = eng::create<eng::Sprite>(kBodyImage);
    const eng::Size body = bodySpr->contentSize();
    bodySpr->setScale(scaleToFit(size, body.width), scaleToFit(size, body.height));
    bodySpr->setTint(bodyTint);
    addChild(bodySpr);

    edgeSpr = eng::create<eng::Sprite>(kEdgeImage);
    // Divides by the body image's size, not the outline's own, so both sprites get the same factor
    // and keep their proportions to each other.
    edgeSpr->setScale(scaleToFit(size, body.width), scaleToFit(size, body.height));
    edgeSpr->setTint(hpColor);
    addChild(edgeSpr);
}

void Enemy::generateEnemyEffect() {
    enemyEffect = eng::create<EnemyEffect>();
    addChild(enemyEffect);
}

void Enemy::generateHpLabel() { buildHpLabel(kLabelFontSize); }

void Enemy::buildHpLabel(float fontSize) {
    hpLabel = eng::create<eng::Label>(TransUtils::NumCovertDotString(hp), TransUtils::kFont, fontSize);
    hpLabel->setTint(eng::kWhite);
    hpLabel->setGlobalOrder(3);
    addChild(hpLabel);
}

void Enemy::update(float dt) {
    updateMove(dt);
    updateEffect(dt);
    updateSprColor();
    // Only re-measure the text when the shown number changes.
    std::string text = hp < 1 ? std::string("1") : TransUtils::NumCovertDotString(hp);
    if (text != hpLabel->text()) {
        hpLabel->setText(text);
        updateLabelSize();
    }
    if (hp <= 0) {
        // Drops any overkill, so the fade starts with the tint of exactly zero hit points.
        hp = 0;
        die();
    }
}

void Enemy::updateMove(float dt) {
    if (isMoveEnd) return;
    // The first call only clears the flag, so a new enemy stays at its starting position for one
    // update.
    if (isSkipMove) {
        isSkipMove = false;
        return;
    }
    const float slow = enemyEffect ? enemyEffect->getIcePower() : 1.0f;
    const float step = speed * dt * slow;
    eng::Vec2 p = position();
    // The rest of a step that passes a corner is dropped, not carried around it.
    if (moveState == 1) {
        p.y -= step;
        const float bottom = EnemyWayBg::pathBottomY(visibleSize);
        if (p.y <= bottom) {
            p.y = bottom;
            moveState = 2;
        }
    } else if (moveState == 2) {
        p.x += step;
        const float right = EnemyWayBg::pathRightX(visibleSize);
        if (p.x >= right) {
            p.x = right;
            moveState = 3;
        }
    } else if (moveState == 3) {
        p.y += step;
        const float end = EnemyWayBg::pathEndY(visibleSize);
        if (p.y >= end) {
            p.y = end;
            moveState = 0;
            isMoveEnd = true;
        }
    }
    setPosition(p);
}

void Enemy::updateEffect(float dt) {
    if (enemyEffect && enemyEffect->checkPosion(dt)) demaged(enemyEffect->getPoisonDemage(), true);
}

void Enemy::updateSprColor() {
    const float full = maxHp();
    // Green grows with the share of hit points lost: 50 left of 100 gives 248 - 124 = 124, and
    // none left gives 248.
    const float lost = full > 0 ? 248.0f - 248.0f * hp / full : 0.0f;
    // Clamped: an overkill leaves hp below 0 for a moment, and a byte cannot hold more than 255.
    hpColor = {255, static_cast<uint8_t>(std::clamp(lost, 0.0f, 255.0f)), 58};
    if (bodySpr) bodySpr->setTint(hpColor);
    if (edgeSpr) edgeSpr->setTint(hpColor);
}

void Enemy::updateLabelSize() {
    const float width = hpLabel->contentSize().width;
    // A text 200 wide is scaled by 0.5 to 100, while one of 150 or less keeps its full size.
    hpLabel->setScale(width > kLabelMaxWidth ? kLabelShownWidth / width : 1.0f);
}

void Enemy::demaged(float damage, bool withSound) {
    if (isIgnore) {
        // Already dying: its label and colour are gone, only the number drops.
        hp -= damage;
        return;
    }
    GameData* gd = GameData::getInstance();
    // The count stays raised for 0.1 s after a sound, so hits in that time are silent, whichever
    // enemy they strike.
    if (withSound && gd->hitSoundCnt <= 0) {
        const int n = eng::Random::cosmeticIntIn(1, SoundManager::kAttackSoundCount);
        SoundManager::effectSound(SoundManager::attackSoundPath(n), false);
        gd->hitSoundCnt += 1;
        // The path outlives its enemies, so the count always comes back down.
        eng::Node* holder = parent() ? parent() : this;
        holder->runAction(eng::act::seq(eng::act::delay(kHitSoundGap),
                                        eng::act::call([] { GameData::getInstance()->hitSoundCnt -= 1; })));
    }
    hp -= damage;
    demagedAction();
}

void Enemy::demagedAction() {
    // Restarting the flicker again in the frame that already restarted it changes nothing (it has not
    // stepped yet), and a crowded splash can hit one enemy many times per frame.
    const unsigned long long frame = eng::Director::get().frameCount();
    if (frame == flickerFrame) return;
    flickerFrame = frame;
    using namespace eng::act;
    for (eng::Node* n : {static_cast<eng::Node*>(bodySpr), static_cast<eng::Node*>(edgeSpr),
                         static_cast<eng::Node*>(hpLabel)}) {
        // Ends a flicker still running, so quick hits restart it instead of piling up fades on the
        // same opacity.
        n->stopAllActions();
        n->runAction(seq(fadeTo(0.05f, 200), fadeTo(0.05f, 255)));
    }
}

void Enemy::addPoison(float value) {
    if (enemyEffect) enemyEffect->addPoison(value);
}

void Enemy::addIced(float value) {
    if (enemyEffect) enemyEffect->addIced(value);
}

void Enemy::playDeathFade(float edgeScale) {
    using namespace eng::act;
    // Must be set before the fades start: demaged then returns early and never reaches
    // demagedAction, whose stopAllActions would cancel them.
    isIgnore = true;
    updateSprColor();
    edgeSpr->setGlobalOrder(2);
    edgeSpr->stopAllActions();
    edgeSpr->runAction(seq(par(scaleTo(kDeathTime, edgeScale), fadeOut(kDeathTime)), removeSelf()));
    bodySpr->stopAllActions();
    bodySpr->runAction(fadeOut(kDeathTime));
    if (enemyEffect) enemyEffect->setVisible(false);
    hpLabel->setVisible(false);
    // Clears the enemy's own actions too, so die() has to add its removal sequence after this
    // call.
    stopAllActions();
}

void Enemy::die() {
    // Update calls this again on each step of a dying enemy; the check keeps the coins and the
    // fade to one time.
    if (isIgnore) return;
    GameData::getInstance()->coin->sumNum(kCoinPerEnemy);
    playDeathFade(kDeathEdgeScale);
    using namespace eng::act;
    runAction(seq(delay(kDeathTime), call([this] {
                      if (enemyEffect) enemyEffect->removeFromParent();
                      // A missile may still hold the enemy after it leaves the scene; with null
                      // here, late poison or ice hits do nothing.
                      enemyEffect = nullptr;
                  }),
                  removeSelf()));
}
