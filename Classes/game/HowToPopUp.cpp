#include "game/HowToPopUp.h"

#include "bridge/SoundManager.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {
constexpr float kPageY = 60;
constexpr float kBgGlobalOrder = 20;
constexpr float kPageGlobalOrder = 21;
constexpr float kCloseGlobalOrder = 22;
constexpr int kCloseMenuDepth = 11;
constexpr float kFadeTime = 0.25f;
constexpr int kOpaque = 255;
}  // namespace

HowToPopUp::HowToPopUp() : visibleSize(eng::Director::get().visibleSize()) {
    GameData::getInstance()->changePlayState(PlayState::Waiting);
    generateHowTo();
    generateTouch();
    spawnAction();
}

void HowToPopUp::generateHowTo() {
    const float w = visibleSize.width, h = visibleSize.height;
    howToBg = eng::create<eng::Sprite>("texture/share/pixel.png");
    howToBg->setPosition(w / 2, h / 2);
    howToBg->setScale(w / 4, h / 4);
    howToBg->setGlobalOrder(kBgGlobalOrder);
    const auto hidden = UserData::getInstance()->getSystemData(UserData::kHidden);
    howToBg->setTint(TransUtils::hiddenColor(static_cast<int>(hidden)));
    addChild(howToBg);

    howToSpr = eng::create<eng::Sprite>("texture/howto/howto.png");
    howToSpr->setAnchor({0.5f, 0.0f});
    howToSpr->setPosition(w / 2, kPageY);
    howToSpr->setGlobalOrder(kPageGlobalOrder);
    addChild(howToSpr);

    closeMenu = eng::create<eng::ButtonMenu>();
    closeMenu->setPosition(0, 0);
    // Touches go to listeners in draw order, and the page is drawn above every button of the battle
    // and the options (the HUD's buttons come after the popup in the tree but draw below it): the
    // container ranks with the page's close button, so its listener is asked first.
    closeMenu->setGlobalOrder(kCloseGlobalOrder);
    addChild(closeMenu, kCloseMenuDepth);

    closeBtn = eng::create<eng::ImageButton>("texture/howto/xbtn.png", "texture/howto/xbtn_s.png",
                                             [this](eng::ImageButton*) { onClose(); });
    closeBtn->setAnchor({0.5f, 1.0f});
    closeBtn->setPosition(w / 2, h - TransUtils::kBannerHeight);
    closeBtn->setImageGlobalOrder(kCloseGlobalOrder);
    closeMenu->addChild(closeBtn);
}

void HowToPopUp::generateTouch() {
    // Touches that miss the close button stop here, so nothing of the battle beneath reacts.
    touchListener = std::make_shared<eng::TouchListener>();
    touchListener->began = [](const eng::Touch&) { return true; };
    touchListener->swallow = true;
    closeMenu->addTouchListener(touchListener);
}

void HowToPopUp::spawnAction() {
    howToBg->setOpacity(kOpaque);
    for (eng::Node* n : {static_cast<eng::Node*>(howToSpr), static_cast<eng::Node*>(closeBtn)}) {
        n->setOpacity(0);
        n->runAction(eng::act::fadeIn(kFadeTime));
    }
}

void HowToPopUp::cleanAction() {
    closeBtn->setEnabled(false);
    for (eng::Node* n : std::initializer_list<eng::Node*>{howToBg, howToSpr, closeBtn}) {
        n->stopAllActions();
        n->runAction(eng::act::fadeOut(kFadeTime));
    }
    runAction(eng::act::seq(eng::act::delay(kFadeTime), eng::act::removeSelf()));
}

void HowToPopUp::onClose() {
    cleanAction();
    if (callBackFunc) callBackFunc();
    SoundManager::effectSound(SoundManager::kBtnSound, false);
}
