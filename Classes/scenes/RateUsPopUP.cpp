/*
 * The constructor builds the whole dialog from back to front: the shade, the question, the two
 * buttons and last the touch listener. Each button handler ends by detaching the dialog from its
 * parent, and the yes handler calls the device bridge before that. Positions are worked out from
 * the visible size, which is read once at construction.
 */
#include "scenes/RateUsPopUP.h"

#include "bridge/DeviceCommunicator.h"
#include "model/TransUtils.h"
#include "scenes/SceneDecor.h"

RateUsPopUP::RateUsPopUP() : visibleSize(eng::Director::get().visibleSize()) {
    generateBg();
    generateLabel();
    generaetBtns();
    generateTouch();
}

void RateUsPopUP::generateBg() {
    auto* shade = eng::create<eng::Sprite>(SceneDecor::kPixel);
    shade->setAnchor({0.5f, 0.5f});
    shade->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    // The scale is a size divided by the pixel image's 4 units: a width of 1080 gives 270.
    shade->setScale(visibleSize.width / SceneDecor::kPixelSize, visibleSize.height / SceneDecor::kPixelSize);
    shade->setTint(eng::kBlack);
    shade->setOpacity(kShadeOpacity);
    addChild(shade);
}

void RateUsPopUP::generateLabel() {
    auto* label = eng::create<eng::Label>("Rate Us ?", TransUtils::kFont, kLabelFontSize);
    label->setAnchor({0.5f, 0.5f});
    label->setPosition(visibleSize.width / 2, visibleSize.height / 2 + kLabelRise);
    label->setTint(eng::kWhite);
    addChild(label);
}

void RateUsPopUP::generaetBtns() {
    auto* menu = eng::create<eng::ButtonMenu>();
    // With the container at the origin, the button positions below can be given in the dialog's
    // own coordinates.
    menu->setPosition(0, 0);
    addChild(menu);

    float y = visibleSize.height / 2 - kButtonDrop;
    yesBtn = eng::create<eng::ImageButton>("texture/share/yesbtn.png", "texture/share/yesbtn_s.png",
                                           [this](eng::ImageButton*) { onYesBtn(); });
    yesBtn->setAnchor({0.5f, 0.5f});
    // Yes stands on the right and no on the left: on a width of 1080 their centres are at 740 and
    // 340.
    yesBtn->setPosition(visibleSize.width / 2 + kButtonSpread, y);
    yesBtn->setScale(kYesScale);
    menu->addChild(yesBtn);

    noBtn = eng::create<eng::ImageButton>("texture/share/nobtn.png", "texture/share/nobtn_s.png",
                                          [this](eng::ImageButton*) { onNoBtn(); });
    noBtn->setAnchor({0.5f, 0.5f});
    noBtn->setPosition(visibleSize.width / 2 - kButtonSpread, y);
    menu->addChild(noBtn);
}

void RateUsPopUP::generateTouch() {
    touchListener = std::make_shared<eng::TouchListener>();
    touchListener->swallow = true;
    // Returning true claims the touch, and with swallow set it goes no further.
    touchListener->began = [](const eng::Touch&) { return true; };
    touchListener->moved = [](const eng::Touch&) {};
    touchListener->ended = [](const eng::Touch&) {};
    addTouchListener(touchListener);
}

void RateUsPopUP::onYesBtn() {
    // Removal comes last because it may end this object's life; use no member after it.
    DeviceCommunicator::goMarket();
    removeFromParent();
}

void RateUsPopUP::onNoBtn() { removeFromParent(); }
