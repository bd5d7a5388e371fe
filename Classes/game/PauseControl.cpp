/*
 * Turns one button into a pause switch for the whole director. A press goes through onPauseBtn,
 * which filters it, to onPause, which reads the director's own paused flag to choose between
 * pausing and resuming. Pausing builds the veil, the text and the touch guard afresh; resuming
 * removes them again, so they exist only during a pause. The button itself is built once,
 * transparent and disabled, and waits for its owner to fade it in and enable it.
 */
#include "game/PauseControl.h"

#include "bridge/SoundManager.h"
#include "game/ButtonImages.h"
#include "game/HudDecor.h"
#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {

constexpr ButtonImages kPauseImages{"texture/ui/pausebtn.png", "texture/ui/pausebtn_s.png"};

constexpr int kDimOpacity = 180;
constexpr int kOpaque = 255;
constexpr float kDimGlobalOrder = 4;
constexpr float kPauseGlobalOrder = 5;
// While paused the button, showing play, stands above the veil.
constexpr float kPausedBtnGlobalOrder = 10;
constexpr int kMenuDepth = 11;
constexpr int kOverlayDepth = 10;

}  // namespace

PauseControl::PauseControl(eng::Node* hud) : hud(hud) { generatePauseBtn(); }

void PauseControl::generatePauseBtn() {
    const eng::Size visible = eng::Director::get().visibleSize();
    pauseMenu = eng::create<eng::ButtonMenu>();
    pauseMenu->setPosition(0, 0);
    hud->addChild(pauseMenu, kMenuDepth);

    pauseBtn = eng::create<eng::ImageButton>(kPauseImages.normal, kPauseImages.pressed,
                                             [this](eng::ImageButton*) { onPauseBtn(); });
    pauseBtn->setAnchor({0.5f, 1.0f});
    pauseBtn->setPosition(visible.width / 2, visible.height - TransUtils::kBannerHeight);
    pauseBtn->setGlobalOrder(kPauseGlobalOrder);
    pauseBtn->setImageGlobalOrder(kPauseGlobalOrder);
    pauseBtn->setOpacity(0);
    pauseBtn->setEnabled(false);
    pauseMenu->addChild(pauseBtn);
}

// A button still fading in, say at opacity 200, ignores the press; only the full 255 counts.
void PauseControl::onPauseBtn() {
    if (GameData::getInstance()->playState != PlayState::Playing || pauseBtn->opacity() != kOpaque) return;
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    onPause();
}

void PauseControl::onPause() {
    // This blocks both directions: while the flag is set, a paused director is not resumed here
    // either.
    if (GameData::getInstance()->isWaveClear) return;
    eng::Director& director = eng::Director::get();
    if (!director.isPaused()) {
        director.pause();
        generateBlackBg();
        generateTouch();
        HudDecor::kPlayImages.showOn(pauseBtn);
        pauseBtn->setImageGlobalOrder(kPausedBtnGlobalOrder);
        return;
    }
    director.resume();
    // The HUD's children go away here, so the pointers are cleared with them and the getters
    // return null outside a pause.
    if (blackBg) {
        blackBg->removeFromParent();
        pauseLabel->removeFromParent();
        blackBg = nullptr;
        pauseLabel = nullptr;
    }
    pauseMenu->removeTouchListener(pauseTouchListener);
    pauseTouchListener.reset();
    kPauseImages.showOn(pauseBtn);
}

void PauseControl::generateBlackBg() {
    const eng::Size visible = eng::Director::get().visibleSize();
    blackBg = eng::create<eng::Sprite>("texture/share/pixel.png");
    blackBg->setTint(eng::kBlack);
    blackBg->setPosition(visible.width / 2, visible.height / 2);
    // The pixel image is 4 units wide, so this scale makes the veil twice the view's size,
    // reaching half a view past each edge.
    blackBg->setScale(visible.width / 2, visible.height / 2);
    blackBg->setGlobalOrder(kDimGlobalOrder);
    blackBg->setOpacity(kDimOpacity);
    hud->addChild(blackBg, kOverlayDepth);

    pauseLabel = HudDecor::makeLabel("Pause", 80, eng::kWhite);
    pauseLabel->setPosition(visible.width / 2, visible.height / 2);
    pauseLabel->setGlobalOrder(kPauseGlobalOrder);
    hud->addChild(pauseLabel, kOverlayDepth);
}

void PauseControl::generateTouch() {
    // Claims and swallows every touch that the pause button above it does not take.
    pauseTouchListener = std::make_shared<eng::TouchListener>();
    pauseTouchListener->began = [](const eng::Touch&) { return true; };
    pauseTouchListener->swallow = true;
    pauseMenu->addTouchListener(pauseTouchListener);
}
