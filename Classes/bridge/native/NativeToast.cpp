/*
 * Builds a self-contained notice: the constructor lays out a label over a plate sized to its text,
 * then starts the timed sequence that fades and removes the whole node. The text is fixed at
 * construction, and each toast is a new node.
 */
#include "bridge/native/NativeToast.h"

#include <algorithm>

#include "model/TransUtils.h"

namespace {

constexpr float kFontSize = 48;
constexpr float kBottom = 300;
constexpr float kPadding = 40;
constexpr eng::Color3 kPlateColor{40, 40, 40};
constexpr int kPlateOpacity = 220;

}  // namespace

NativeToast::NativeToast(const std::string& text, float seconds) {
    // The fade runs on this node, which draws nothing itself; cascading carries its opacity to the
    // plate and label.
    setCascadeOpacity(true);
    generateToast(text);
    spawnAction(seconds);
}

void NativeToast::generateToast(const std::string& text) {
    eng::Size visible = eng::Director::get().visibleSize();
    setPosition(visible.width / 2, kBottom);

    textLabel = eng::create<eng::Label>(text, TransUtils::kFont, kFontSize);
    textLabel->setAnchor({0.5f, 0.5f});
    textLabel->setTint(eng::kWhite);
    // One step above the plate, so the text is drawn over it.
    textLabel->setGlobalOrder(kGlobalOrder + 1);

    auto* plate = eng::create<eng::Sprite>("texture/share/pixel.png");
    eng::Size textSize = textLabel->contentSize();
    plate->setAnchor({0.5f, 0.5f});
    // The padding is added on both sides in width but only once in height: a 200 by 50 text gives
    // (200 + 80) / 4 = 70 and (50 + 40) / 4 = 22.5.
    plate->setScale(std::max(textSize.width + 2 * kPadding, 1.0f) / 4,
                    std::max(textSize.height + kPadding, 1.0f) / 4);
    plate->setTint(kPlateColor);
    plate->setOpacity(kPlateOpacity);
    plate->setGlobalOrder(kGlobalOrder);

    addChild(plate);
    addChild(textLabel);
}

void NativeToast::spawnAction(float seconds) {
    // Removal comes last, so a toast given 2.5 seconds leaves after 2.8, the fade included.
    runAction(
        eng::act::seq(eng::act::delay(seconds), eng::act::fadeOut(kFadeSeconds), eng::act::removeSelf()));
}
