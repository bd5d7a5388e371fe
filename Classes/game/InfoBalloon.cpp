/*
 * Shows one sprite whose picture depends on the colour type. showInfo stores the position, type
 * and fade time, then swaps the picture and fades it in; hideInfo fades it out with the time
 * stored last. Both fades first stop the sprite's running actions.
 */
#include "game/InfoBalloon.h"

namespace {
constexpr float kInitialFadeTime = 0.3f;
constexpr float kBalloonGlobalOrder = 7;
constexpr int kFadeTag = 1;
}  // namespace

InfoBalloon::InfoBalloon() {
    fadeTime = kInitialFadeTime;
    type = 0;
    isOn = false;
    balloonSpr = eng::create<eng::Sprite>(balloonImage(0));
    balloonSpr->setAnchor({0.5f, 0.0f});
    balloonSpr->setGlobalOrder(kBalloonGlobalOrder);
    balloonSpr->setOpacity(0);
    addChild(balloonSpr);
}

std::string InfoBalloon::balloonImage(int type) { return "texture/balloon/" + std::to_string(type) + ".png"; }

void InfoBalloon::showInfo(eng::Vec2 pos, int t, float fade) {
    setPosition(pos);
    type = t;
    fadeTime = fade;
    isOn = true;
    changeInfo();
    fadeInInfo();
}

void InfoBalloon::hideInfo() {
    // The flag drops at once, while the picture is still fading.
    isOn = false;
    fadeOutInfo();
}

void InfoBalloon::changeInfo() { balloonSpr->setImage(balloonImage(type)); }

void InfoBalloon::fadeInInfo() {
    balloonSpr->setOpacity(0);
    balloonSpr->stopAllActions();
    // With a fade time of 0.3 the balloon appears in 0.1 seconds.
    balloonSpr->runAction(eng::act::fadeIn(fadeTime / 3), kFadeTag);
}

void InfoBalloon::fadeOutInfo() {
    balloonSpr->stopAllActions();
    balloonSpr->runAction(eng::act::fadeOut(fadeTime), kFadeTag);
}
