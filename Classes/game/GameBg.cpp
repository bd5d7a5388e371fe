/*
 * Covers the visible area with one tinted sprite. The constructor reads the size first, because
 * generateBg needs it.
 */
#include "game/GameBg.h"

#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {
constexpr float kPixelImageSize = 4;  // the white square's side in units
}

GameBg::GameBg() {
    visibleSize = eng::Director::get().visibleSize();
    generateBg();
}

void GameBg::generateBg() {
    bgSpr = eng::create<eng::Sprite>("texture/share/pixel.png");
    bgSpr->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    // Each axis has its own scale: a 720 by 1280 view gives 180 and 320.
    bgSpr->setScale(visibleSize.width / kPixelImageSize, visibleSize.height / kPixelImageSize);
    addChild(bgSpr);
    const auto hidden = UserData::getInstance()->getSystemData(UserData::kHidden);
    bgSpr->setTint(TransUtils::hiddenColor(static_cast<int>(hidden)));
}
