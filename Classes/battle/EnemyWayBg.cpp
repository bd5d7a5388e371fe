/*
 * Works out the path's corner coordinates and draws bars to match them. The coordinate functions
 * are static and need only the visible size, so a caller can place an enemy without the drawn
 * node. The bars are one white square stretched and tinted; they are built once, and showOn and
 * showOff only fade them.
 */
#include "battle/EnemyWayBg.h"

namespace {
constexpr const char* kPixelImage = "texture/share/pixel.png";
constexpr float kPixelImageSize = 4;  // the white square's side in units
constexpr eng::Color3 kWayColor{111, 111, 111};
constexpr float kShowOnTime = 0.5f;
constexpr float kShowOffTime = 0.25f;
}  // namespace

// On a 1080 x 1920 screen this is x = 540 - 500 + 2.5 = 42.5 and y = 1920 - 200 = 1720.
eng::Vec2 EnemyWayBg::pathStart(eng::Size visible) {
    return {visible.width / 2 - kWayWidth / 2 + kWayThickness / 2, pathEndY(visible)};
}

float EnemyWayBg::pathBottomY(eng::Size visible) { return visible.height / 2 - kWayWidth / 2; }

float EnemyWayBg::pathRightX(eng::Size visible) {
    return visible.width / 2 + kWayWidth / 2 - kWayThickness / 2;
}

float EnemyWayBg::pathEndY(eng::Size visible) { return visible.height - kWayTopGap; }

EnemyWayBg::EnemyWayBg() {
    visibleSize = eng::Director::get().visibleSize();
    wayWidth = kWayWidth;
    generateWaySpr();
}

void EnemyWayBg::generateWaySpr() {
    wayNode = eng::create<eng::Node>();
    addChild(wayNode);

    const float half = wayWidth / 2;
    // A scale is the wanted size over the square's side: 5 / 4 = 1.25 across a bar, 1000 / 4 = 250
    // along the bottom.
    const float thick = kWayThickness / kPixelImageSize;
    // This node sits at the screen centre; the legs run from the bottom bar up to the top gap.
    const float legLength = pathEndY(visibleSize) - (visibleSize.height / 2 - half);

    bottomWaySpr = eng::create<eng::Sprite>(kPixelImage);
    bottomWaySpr->setScale(wayWidth / kPixelImageSize, thick);
    bottomWaySpr->setPosition(0, -half);

    leftWaySpr = eng::create<eng::Sprite>(kPixelImage);
    // Anchored at its lower outer corner, the leg grows upward and inward, so its centre line lies
    // at -500 + 2.5 = -497.5, the x of pathStart. The right leg mirrors this.
    leftWaySpr->setAnchor({0, 0});
    leftWaySpr->setScale(thick, legLength / kPixelImageSize);
    leftWaySpr->setPosition(-half, -half);

    rightWaySpr = eng::create<eng::Sprite>(kPixelImage);
    rightWaySpr->setAnchor({1, 0});
    rightWaySpr->setScale(thick, legLength / kPixelImageSize);
    rightWaySpr->setPosition(half, -half);

    for (eng::Sprite* bar : {bottomWaySpr, leftWaySpr, rightWaySpr}) {
        wayNode->addChild(bar);
        bar->setTint(kWayColor);
        bar->setOpacity(0);
    }
}

void EnemyWayBg::showOn() {
    for (eng::Sprite* bar : {bottomWaySpr, leftWaySpr, rightWaySpr}) {
        bar->runAction(eng::act::fadeIn(kShowOnTime));
    }
}

void EnemyWayBg::showOff() {
    for (eng::Sprite* bar : {bottomWaySpr, leftWaySpr, rightWaySpr}) {
        bar->runAction(eng::act::fadeOut(kShowOffTime));
    }
}
