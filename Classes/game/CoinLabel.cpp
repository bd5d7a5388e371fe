/*
 * Puts a coin icon and a number side by side, fades both in, and later rewrites the number from
 * GameData's coin count. The constructor must create both children before spawnAction, which uses
 * their pointers without a null check.
 */
#include "game/CoinLabel.h"

#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {
constexpr eng::Vec2 kPosition{150, 435};
constexpr float kLabelX = 40;
constexpr float kFontSize = 60;
constexpr eng::Color3 kTextColour{68, 68, 68};
constexpr float kFadeInTime = 0.5f;

int64_t coins() { return GameData::getInstance()->coin->getNum(); }
}  // namespace

CoinLabel::CoinLabel() {
    setAnchor({0.0f, 0.5f});
    setPosition(kPosition);
    shownCoin = static_cast<int32_t>(coins());
    generateCoin();
    generateLabel();
    spawnAction();
}

void CoinLabel::generateCoin() {
    coinSpr = eng::create<eng::Sprite>("texture/share/coin.png");
    coinSpr->setPosition(0, 0);
    addChild(coinSpr);
}

void CoinLabel::generateLabel() {
    label = eng::create<eng::Label>(TransUtils::NumCovertDotString(coins()), TransUtils::kFont, kFontSize);
    label->setTint(kTextColour);
    // Anchored at its left edge, the number starts at x 40 however many digits it has and grows to
    // the right.
    label->setAnchor({0.0f, 0.5f});
    label->setPosition(kLabelX, 0);
    addChild(label);
}

void CoinLabel::spawnAction() {
    for (eng::Node* n : {static_cast<eng::Node*>(coinSpr), static_cast<eng::Node*>(label)}) {
        // Hidden first, so the half-second fade starts from nothing.
        n->setOpacity(0);
        n->runAction(eng::act::fadeIn(kFadeInTime));
    }
}

void CoinLabel::renewCoin() {
    const int64_t now = coins();
    if (static_cast<int64_t>(shownCoin) == now) return;
    shownCoin = static_cast<int32_t>(now);
    label->setText(TransUtils::NumCovertDotString(now));
}

void CoinLabel::gameOverAction(float t) {
    coinSpr->runAction(eng::act::fadeOut(t));
    label->runAction(eng::act::fadeOut(t));
}
