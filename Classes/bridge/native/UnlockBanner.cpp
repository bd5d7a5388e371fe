#include "bridge/native/UnlockBanner.h"

#include <algorithm>

#include "model/TransUtils.h"

namespace {

constexpr const char* kPixel = "texture/share/pixel.png";
constexpr float kPixelSize = 4;
constexpr float kSideInset = 40;
constexpr eng::Color3 kPlateColor{34, 44, 60};
constexpr int kPlateOpacity = 235;
constexpr eng::Color3 kHeadingColor{255, 214, 90};
constexpr float kHeadingFontSize = 40;
constexpr float kTitleFontSize = 60;

// Engine time at which the banners shown so far have all gone.
double& freeAt() {
    static double t = 0;
    return t;
}

}  // namespace

void UnlockBanner::show(const std::string& title) {
    eng::Scene* scene = eng::Director::get().runningScene();
    if (scene == nullptr) return;
    double now = eng::Director::get().time();
    // A clock that went back (a test's director reset) has nothing waiting.
    if (freeAt() > now + 10 * kShowSeconds) freeAt() = now;
    float delay = static_cast<float>(std::max(0.0, freeAt() - now));
    freeAt() = now + delay + kShowSeconds + kFadeSeconds;
    scene->addChild(eng::create<UnlockBanner>(title, delay));
}

UnlockBanner::UnlockBanner(const std::string& title, float delay) {
    setCascadeOpacity(true);
    setGlobalOrder(kGlobalOrder);
    generateBanner(title);
    setVisible(delay <= 0);
    runAction(eng::act::seq(eng::act::delay(delay), eng::act::call([this] { setVisible(true); }),
                            eng::act::delay(kShowSeconds), eng::act::fadeOut(kFadeSeconds),
                            eng::act::removeSelf()));
}

void UnlockBanner::generateBanner(const std::string& title) {
    float width = eng::Director::get().visibleSize().width;
    auto* plate = eng::create<eng::Sprite>(kPixel);
    plate->setAnchor({0, 0});
    plate->setPosition(kSideInset, kBottom);
    plate->setScale((width - 2 * kSideInset) / kPixelSize, (kTop - kBottom) / kPixelSize);
    plate->setTint(kPlateColor);
    plate->setOpacity(kPlateOpacity);
    plate->setGlobalOrder(kGlobalOrder);
    addChild(plate);

    float height = kTop - kBottom;
    auto* heading = eng::create<eng::Label>(kHeading, TransUtils::kFont, kHeadingFontSize);
    heading->setAnchor({0.5f, 0.5f});
    heading->setPosition(width / 2, kBottom + height * 0.72f);
    heading->setTint(kHeadingColor);
    heading->setGlobalOrder(kGlobalOrder);
    addChild(heading);

    auto* name = eng::create<eng::Label>(title, TransUtils::kFont, kTitleFontSize);
    name->setAnchor({0.5f, 0.5f});
    name->setPosition(width / 2, kBottom + height * 0.32f);
    name->setTint(eng::kWhite);
    name->setGlobalOrder(kGlobalOrder);
    addChild(name);
}
