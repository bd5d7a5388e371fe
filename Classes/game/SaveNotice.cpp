#include "game/SaveNotice.h"

#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

// Above every overlay of every scene, the pip strip (31) included.
constexpr float kNoticeGlobalOrder = 40;
// Between the board and the row of the spawn button: clear of every button of the battle.
constexpr float kNoticeY = 610;
constexpr float kPlateWidth = 1000;
constexpr float kPlateHeight = 120;
constexpr int kPlateOpacity = 210;
constexpr float kTextSize = 56;
// With a cause both lines share the plate, which stays clear of the spawn row below it.
constexpr float kCauseTextSize = 34;
constexpr float kNoticeYWithCause = 22;
constexpr float kCauseY = -32;
constexpr float kFadeTime = 0.2f;
constexpr float kShowTime = 4.0f;
const eng::Color3 kPlateColor{150, 30, 30};

}  // namespace

SaveNotice::SaveNotice() {
    const eng::Size visible = eng::Director::get().visibleSize();
    setPosition(visible.width / 2, kNoticeY);
    enableUpdate();
}

void SaveNotice::generatePlate() {
    plateSpr = eng::create<eng::Sprite>("texture/share/pixel.png");
    plateSpr->setTint(kPlateColor);
    plateSpr->setScale(kPlateWidth / 4, kPlateHeight / 4);
    plateSpr->setGlobalOrder(kNoticeGlobalOrder);
    addChild(plateSpr);
}

void SaveNotice::generateLabel() {
    noticeLabel = eng::create<eng::Label>(kText, TransUtils::kFont, kTextSize);
    noticeLabel->setTint(eng::kWhite);
    noticeLabel->setGlobalOrder(kNoticeGlobalOrder);
    addChild(noticeLabel);
}

void SaveNotice::generateCause(const std::string& cause) {
    causeLabel = eng::create<eng::Label>(cause, TransUtils::kFont, kCauseTextSize);
    causeLabel->setTint(eng::kWhite);
    causeLabel->setGlobalOrder(kNoticeGlobalOrder);
    causeLabel->setPosition(0, kCauseY);
    addChild(causeLabel);
    noticeLabel->setPosition(0, kNoticeYWithCause);
}

void SaveNotice::update(float /*dt*/) {
    UserData* store = UserData::getInstance();
    if (store->takeSaveNotice()) {
        spawnAction();
    } else if (!store->isSaveFailing() && isShown()) {
        cleanAction();
    }
}

bool SaveNotice::isShown() const { return noticeLabel != nullptr; }

// The notice's nodes exist only while it shows, so that a scene whose saves work holds nothing of it.
void SaveNotice::spawnAction() {
    cleanAction();
    generatePlate();
    generateLabel();
    const std::string& cause = UserData::getInstance()->saveFailureCause();
    if (!cause.empty()) generateCause(cause);
    using namespace eng::act;
    plateSpr->setOpacity(0);
    plateSpr->runAction(seq(fadeTo(kFadeTime, kPlateOpacity), delay(kShowTime), fadeOut(kFadeTime)));
    noticeLabel->setOpacity(0);
    noticeLabel->runAction(
        seq(fadeIn(kFadeTime), delay(kShowTime), fadeOut(kFadeTime), call([this] { cleanAction(); })));
    if (causeLabel != nullptr) {
        causeLabel->setOpacity(0);
        causeLabel->runAction(seq(fadeIn(kFadeTime), delay(kShowTime), fadeOut(kFadeTime)));
    }
}

void SaveNotice::cleanAction() {
    if (plateSpr != nullptr) plateSpr->removeFromParent();
    if (noticeLabel != nullptr) noticeLabel->removeFromParent();
    if (causeLabel != nullptr) causeLabel->removeFromParent();
    plateSpr = nullptr;
    noticeLabel = nullptr;
    causeLabel = nullptr;
}
