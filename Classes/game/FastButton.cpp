/*
 * Turns a held button into a game speed. updateFast() compares the hold with `isFast` and acts
 * only when they differ, setting the speed, the button's image and the label together. GameScene
 * calls it in each frame of play before it reads the speed, so a press takes effect in that same
 * frame.
 */
#include "game/FastButton.h"

#include "bridge/SoundManager.h"
#include "game/ButtonImages.h"
#include "game/HudDecor.h"
#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {

constexpr ButtonImages kFastImages{"texture/ui/fastbtn.png", "texture/ui/fastbtn_s.png"};
constexpr float kLabelInset = 10;

}  // namespace

FastButton::FastButton(eng::ButtonMenu* menu, eng::Node* hud, std::function<bool()> superFast)
    : superFast(std::move(superFast)) {
    generateFastBtn(menu, hud);
}

std::string FastButton::fastText(float speed) {
    return std::string("x").append(TransUtils::NumCovertDotString(speed));
}

void FastButton::generateFastBtn(eng::ButtonMenu* menu, eng::Node* hud) {
    const float right = eng::Director::get().visibleSize().width;
    // The button acts while held (updateFast), so it has no release action.
    fastBtn = eng::create<eng::ImageButton>(kFastImages.normal, kFastImages.pressed);
    fastBtn->setAnchor({1.0f, 0.5f});
    fastBtn->setPosition(right, HudDecor::kButtonRowY);
    fastBtn->setOpacity(0);
    menu->addChild(fastBtn);

    fastLabel = HudDecor::makeLabel(fastText(kNormalSpeed), 40, eng::kBlack);
    fastLabel->setAnchor({1.0f, 0.0f});
    // The button is anchored at half its height and the label at its bottom, so the label starts
    // right at the button's top edge.
    fastLabel->setPosition(right - kLabelInset, HudDecor::kButtonRowY + fastBtn->contentSize().height / 2);
    fastLabel->setOpacity(0);
    hud->addChild(fastLabel);
}

bool FastButton::checkFastSelect() const {
    return GameData::getInstance()->playState == PlayState::Playing && fastBtn->isPressed();
}

void FastButton::updateFast() {
    const bool held = checkFastSelect();
    // Without this the sound would start again in each frame of a hold.
    if (held == isFast) return;
    isFast = held;
    GameData* gd = GameData::getInstance();
    if (held) {
        SoundManager::effectSound(SoundManager::kWaveStartSound, false);
        // The speed mode is asked once, as the hold begins; a missing callback counts as off.
        gd->gameSpeed = superFast && superFast() ? kSuperFastSpeed : kFastSpeed;
    } else {
        gd->gameSpeed = kNormalSpeed;
    }
    kFastImages.showOn(fastBtn, held);
    fastLabel->setText(fastText(gd->gameSpeed));
}
