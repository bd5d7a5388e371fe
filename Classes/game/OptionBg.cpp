/*
 * Stacks the plate, the credit picture and the title in that order, so the plate lies beneath the
 * other two. The theme colour is read from the store once, at construction.
 */
#include "game/OptionBg.h"

#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {
constexpr float kCreditDrop = 720;
constexpr float kTitleDrop = 550;
constexpr float kTitleSize = 80;
}  // namespace

OptionBg::OptionBg() : visibleSize(eng::Director::get().visibleSize()) {
    generateWhiteBg();
    genearteCredit();
    generateLabel();
}

void OptionBg::generateWhiteBg() {
    whiteBg = eng::create<eng::Sprite>("texture/share/pixel.png");
    whiteBg->setScale(visibleSize.width / 4, visibleSize.height / 4);
    whiteBg->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    const auto hidden = UserData::getInstance()->getSystemData(UserData::kHidden);
    whiteBg->setTint(TransUtils::hiddenColor(static_cast<int>(hidden)));
    addChild(whiteBg);
}

void OptionBg::genearteCredit() {
    creditSpr = eng::create<eng::Sprite>("texture/option/credit.png");
    // Measured from the screen centre, while the title is measured from the top edge: on a screen
    // 100 units taller the credit moves up by 50 and the title by 100.
    creditSpr->setPosition(visibleSize.width / 2, visibleSize.height / 2 - kCreditDrop);
    addChild(creditSpr);
}

void OptionBg::generateLabel() {
    titleLabel = eng::create<eng::Label>("Option", TransUtils::kFont, kTitleSize);
    titleLabel->setTint(eng::kBlack);
    titleLabel->setPosition(visibleSize.width / 2, visibleSize.height - kTitleDrop);
    addChild(titleLabel);
}
