/*
 * Builds the end-of-wave overlays out of nodes, timed actions and callbacks, keeping no state of
 * its own. Both entry points start from the same transparent strip and fade it up to its working
 * opacity. The wave-clear path is driven by time alone: the strip's action sequence runs the
 * callback and later removes the strip. The offer waits for a press instead, and its two buttons
 * share one answer routine that disables them, runs the chosen callback and schedules the removal.
 */
#include "game/WaveOverlay.h"

#include <initializer_list>
#include <utility>

#include "model/TransUtils.h"

namespace {

// Half-height of the strip (300 units), as a scale of the 4-unit pixel image.
constexpr float kBandScaleY = 75;
constexpr int kBandOpacity = 178;
// The strip draws at 19 and its texts and buttons at 20, so the offer's buttons stay above it
// although menu and strip share one local depth.
constexpr float kBandGlobalOrder = 19;
constexpr float kBandTextGlobalOrder = 20;
// The band holds at full strength this long before it unlocks the inputs and fades.
constexpr float kBandWait = 0.1f;
constexpr float kSaveTextDrop = 65;
constexpr float kOfferButtonDx = 180;
constexpr float kOfferFadeTime = 1.0f;
// The answered offer leaves just after the press, not inside the button's own callback.
constexpr float kOfferRemoveDelay = 0.01f;

}  // namespace

eng::Sprite* WaveOverlay::makeBand(eng::Node* hud) {
    const eng::Size visible = eng::Director::get().visibleSize();
    auto* band = eng::create<eng::Sprite>("texture/share/pixel.png");
    band->setTint(eng::kBlack);
    band->setPosition(visible.width / 2, visible.height / 2);
    // The image is 4 units wide, so width / 4 stretches it across the whole screen: 720 / 4 = 180,
    // and 180 * 4 = 720.
    band->setScale(visible.width / 4, kBandScaleY);
    band->setGlobalOrder(kBandGlobalOrder);
    band->setOpacity(0);
    hud->addChild(band, kBandDepth);
    return band;
}

void WaveOverlay::showWaveClear(eng::Node* hud, float t, std::function<void()> unlock) {
    eng::Sprite* band = makeBand(hud);
    // The callback runs after t + 0.1 s, before the fade-out: with t = 0.5 that is 0.6 s in, and
    // the strip is gone at 1.1 s. The texts below repeat this timing without the callback, so it
    // runs once.
    band->runAction(eng::act::seq(eng::act::fadeTo(t, kBandOpacity), eng::act::delay(kBandWait),
                                  eng::act::call(std::move(unlock)), eng::act::fadeOut(t),
                                  eng::act::removeSelf()));

    const eng::Size visible = eng::Director::get().visibleSize();
    const std::pair<const char*, float> texts[] = {{"Wave Clear", 80}, {"Save Game", 45}};
    float y = visible.height / 2;
    for (const auto& [text, size] : texts) {
        auto* label = eng::create<eng::Label>(text, TransUtils::kFont, size);
        label->setTint(eng::kWhite);
        label->setPosition(visible.width / 2, y);
        label->setGlobalOrder(kBandTextGlobalOrder);
        label->setOpacity(0);
        hud->addChild(label, kTextDepth);
        label->runAction(eng::act::seq(eng::act::fadeIn(t), eng::act::delay(kBandWait), eng::act::fadeOut(t),
                                       eng::act::removeSelf()));
        y -= kSaveTextDrop;
    }
}

void WaveOverlay::showOneMore(eng::Node* hud, std::function<void()> yes, std::function<void()> no) {
    auto* offerMenu = eng::create<eng::ButtonMenu>();
    offerMenu->setPosition(0, 0);
    hud->addChild(offerMenu, kBandDepth);
    eng::Sprite* dim = makeBand(hud);

    auto answer = [offerMenu, dim](std::function<void()>& fn) {
        // Both buttons are disabled before the callback runs, so a press during or after it finds
        // neither able to answer again.
        for (eng::Node* child : offerMenu->children())
            if (auto* b = dynamic_cast<eng::ImageButton*>(child)) b->setEnabled(false);
        // An empty callback is skipped and the offer still goes away. The strip and the menu are
        // used again right after, so the callback must leave both alive.
        if (fn) fn();
        for (eng::Node* n : std::initializer_list<eng::Node*>{dim, offerMenu})
            n->runAction(eng::act::seq(eng::act::delay(kOfferRemoveDelay), eng::act::removeSelf()));
    };
    auto* moreBtn = eng::create<eng::ImageButton>(
        "texture/ui/onemorebtn.png", "texture/ui/onemorebtn_s.png",
        [answer, yes = std::move(yes)](eng::ImageButton*) mutable { answer(yes); });
    auto* endBtn = eng::create<eng::ImageButton>(
        "texture/ui/endbtn.png", "texture/ui/endbtn_s.png",
        [answer, no = std::move(no)](eng::ImageButton*) mutable { answer(no); });
    const eng::Size visible = eng::Director::get().visibleSize();
    moreBtn->setPosition(visible.width / 2 - kOfferButtonDx, visible.height / 2);
    endBtn->setPosition(visible.width / 2 + kOfferButtonDx, visible.height / 2);
    endBtn->setGlobalOrder(kBandTextGlobalOrder);
    for (eng::ImageButton* b : {moreBtn, endBtn}) {
        b->setImageGlobalOrder(kBandTextGlobalOrder);
        b->setOpacity(0);
        // A finger still on the board when the wave is lost must not end the run by accident: the
        // buttons answer only once the player can see them whole.
        b->setEnabled(false);
        offerMenu->addChild(b, kBandDepth);
        b->runAction(
            eng::act::seq(eng::act::fadeIn(kOfferFadeTime), eng::act::call([b] { b->setEnabled(true); })));
    }
    dim->runAction(eng::act::fadeTo(kOfferFadeTime, kBandOpacity));
}
