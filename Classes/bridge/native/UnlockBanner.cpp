#include "bridge/native/UnlockBanner.h"

#include <algorithm>

#include "bridge/ReplayWatch.h"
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

// The banner shown last and the engine time at which it and those before it have gone. Held for the
// whole process, never destroyed (no release after the engine has gone).
struct Queue {
    eng::RefPtr<UnlockBanner> last;
    double freeAt = 0;
};

// A watched replay's banners queue on its own stage's clock.
Queue& queue() {
    static auto* q = new Queue;
    static auto* replays = new Queue;
    return ReplayWatch::isReplaying() ? *replays : *q;
}

}  // namespace

void UnlockBanner::show(const std::string& title) {
    eng::Scene* scene = eng::Director::get().runningScene();
    if (scene == nullptr) return;
    double now = eng::Director::get().time();
    Queue& q = queue();
    // Banners go with their scene: after a scene change nothing is waiting.
    bool waiting = q.last && q.last->isRunning();
    float delay = waiting ? static_cast<float>(std::max(0.0, q.freeAt - now)) : 0.0f;
    q.freeAt = now + delay + kShowSeconds + kFadeSeconds;
    q.last = eng::create<UnlockBanner>(title, delay);
    scene->addChild(q.last.get());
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
