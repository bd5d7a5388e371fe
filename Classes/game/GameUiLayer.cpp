/*
 * Builds the battle HUD once in the constructor and from then on switches it between situations by
 * enabling, fading and scrolling the same nodes. Taps, the back key and a lost focus arrive as
 * callbacks that test GameData's state and the band flag before they act. A start press leaves
 * through startFunc, while changeUi, waveClearUi and gameOverAction bring the battle's outcome
 * back in. The play state is changed before the start button's images and the scroll, because the
 * images are picked from it.
 */
#include "game/GameUiLayer.h"

#include <initializer_list>
#include <utility>

#include "bridge/SoundManager.h"
#include "game/ButtonImages.h"
#include "game/CoinLabel.h"
#include "game/HowToPopUp.h"
#include "game/HudDecor.h"
#include "game/OptionLayer.h"
#include "game/ProgressNoads.h"
#include "game/UpgradeDoc.h"
#include "game/WaveOverlay.h"
#include "model/GameData.h"
#include "model/TransUtils.h"

namespace {

// Shown on the big start button while the options are open, when a press leads back to the battle
// instead of starting a wave.
constexpr ButtonImages kUpImages{"texture/ui/upbtn.png", "texture/ui/upbtn_s.png"};

constexpr float kFadeInTime = 0.5f;
constexpr float kFadeOutTime = 0.25f;
constexpr float kScrollTime = 0.5f;

constexpr float kStartGlobalOrder = 2;
// Above the how-to popup's global orders of 20 to 22, so the banner stays drawn over the open
// popup; the start button's 2 lies below them.
constexpr float kBannerGlobalOrder = 30;

constexpr int kMenuDepth = 1;
constexpr int kStartDepth = 2;
constexpr int kBannerDepth = 10;

GameData* game() { return GameData::getInstance(); }

}  // namespace

// The order matters: the menu comes first because the button builders put their nodes into it, and
// spawnAction comes after the spawn button and the labels because it fetches their nodes.
GameUiLayer::GameUiLayer() : visibleSize(eng::Director::get().visibleSize()) {
    menu = eng::create<eng::ButtonMenu>();
    menu->setPosition(0, 0);
    addChild(menu, kMenuDepth, kMenuTag);

    generateTopBanner();
    generateStartBtn();
    generatePauseBtn();
    generateSpawnBtn();
    generateOptionBtn();
    generateFastBtn();
    generateLabels();
    generateCoinLabel();
    generateUpgradeDoc();
    generateOptionLayer();
    spawnAction();
    generateFocusPause();
}

// Defaulted here because the header only forward-declares HowToPopUp; at this point its full type
// is known when the counted pointer releases it.
GameUiLayer::~GameUiLayer() = default;

// ---------------------------------------------------------------- building

void GameUiLayer::generateTopBanner() {
    topBanner = eng::create<eng::Sprite>("texture/bg/banner.png");
    topBanner->setAnchor({0.5f, 1.0f});
    topBanner->setPosition(visibleSize.width / 2, visibleSize.height);
    topBanner->setGlobalOrder(kBannerGlobalOrder);
    addChild(topBanner, kBannerDepth);

    progressNoads = eng::create<ProgressNoads>();
    progressNoads->setPosition(0, visibleSize.height - TransUtils::kBannerHeight / 2);
    addChild(progressNoads, 0);
}

void GameUiLayer::generateStartBtn() {
    const ButtonImages& play = HudDecor::kPlayImages;
    startBtn = eng::create<eng::ImageButton>(play.normal, play.pressed,
                                             [this](eng::ImageButton*) { onGameStart(); });
    startBtn->setAnchor({0.5f, 1.0f});
    startBtn->setPosition(visibleSize.width / 2, visibleSize.height - TransUtils::kBannerHeight);
    startBtn->setImageGlobalOrder(kStartGlobalOrder);
    menu->addChild(startBtn, kStartDepth, kStartBtnTag);

    miniStartBtn = eng::create<eng::ImageButton>("texture/ui/miniplaybtn.png", "texture/ui/miniplaybtn_s.png",
                                                 [this](eng::ImageButton*) { onGameStart(); });
    miniStartBtn->setAnchor({1.0f, 0.5f});
    miniStartBtn->setPosition(visibleSize.width, HudDecor::kButtonRowY);
    menu->addChild(miniStartBtn, kStartDepth);
}

void GameUiLayer::generatePauseBtn() { pause = std::make_unique<PauseControl>(this); }

void GameUiLayer::generateSpawnBtn() {
    // The lambda reads the flag at the time of the call, so the spawn button sees the band begin
    // and end without being told.
    spawn = std::make_unique<SpawnButton>(menu, [this] { return isWaveClearBand; });
}

void GameUiLayer::generateOptionBtn() {
    optionBtn = eng::create<eng::ImageButton>("texture/ui/optionbtn.png", "texture/ui/optionbtn_s.png",
                                              [this](eng::ImageButton*) { onOptionBtn(); });
    optionBtn->setAnchor({0.0f, 1.0f});
    optionBtn->setPosition(TransUtils::kSideInset,
                           visibleSize.height - TransUtils::kCornerInset - TransUtils::kBannerHeight);
    menu->addChild(optionBtn);
}

void GameUiLayer::generateFastBtn() {
    // The options panel is built later; its speed mode is read at each engagement.
    fast = std::make_unique<FastButton>(menu, this,
                                        [this] { return optionLayer && optionLayer->getIsSpeedeMode(); });
}

void GameUiLayer::generateLabels() { labels = std::make_unique<HudLabels>(this); }

void GameUiLayer::generateCoinLabel() {
    coinLabel = eng::create<CoinLabel>();
    addChild(coinLabel);
}

void GameUiLayer::generateUpgradeDoc() {
    upgradeDoc = eng::create<UpgradeDoc>();
    upgradeDoc->setPosition(0, 0);
    addChild(upgradeDoc, 0);
}

void GameUiLayer::generateOptionLayer() {
    optionLayer = eng::create<OptionLayer>();
    // Parked one screen down; scrollView's move by the same height brings it into view.
    optionLayer->setPosition(0, -visibleSize.height);
    addChild(optionLayer, OptionLayer::kHudDepth);
}

// Fades in what belongs to the time between waves. The pause and fast buttons, the speed and the
// progress are left out, since fadeWaveControls brings them in when a wave starts.
void GameUiLayer::spawnAction() {
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{getSpawnBtn(), getSpawnCoinSpr(), getSpawnCoinLabel(), optionBtn,
                                           miniStartBtn, getTopScoreLabel(), getWaveLabel()}) {
        n->setOpacity(0);
        n->runAction(eng::act::fadeIn(kFadeInTime));
    }
}

// ---------------------------------------------------------------- per-frame tick

void GameUiLayer::update(float dt) {
    if (coinLabel) coinLabel->renewCoin();
    if (upgradeDoc) upgradeDoc->update(dt);
    spawn->updateSpawnBtn();
    labels->renewProgressLabel();
    // The battle also reads the hold through updateFast() before its slices, so this can be the
    // second read in one frame.
    fast->updateFast();
}

void GameUiLayer::updateFast() { fast->updateFast(); }

// ---------------------------------------------------------------- button actions

void GameUiLayer::onGameStart() {
    GameData* gd = game();
    // Covers both start buttons. With the how-to popup open the state is Waiting, so neither
    // branch below matches and the press does nothing.
    if (gd->isWaveClear || isWaveClearBand) return;
    if (gd->playState == PlayState::Playing) {
        if (startFunc) startFunc();
    } else if (gd->playState == PlayState::Options) {
        changeToInGame();
    }
}

void GameUiLayer::onOptionBtn() {
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    changeToOption();
}

// ---------------------------------------------------------------- situation changes

void GameUiLayer::changeUi(bool isStart) {
    if (isStart)
        changeToStartUi();
    else
        changeToStayUi();
}

void GameUiLayer::changeToStartUi() {
    for (eng::ImageButton* b : {startBtn, miniStartBtn}) {
        // Disabled at once, not after the 0.25 s fade, so a second tap on the fading button cannot
        // ask for another start.
        b->setEnabled(false);
        HudDecor::restart(b, eng::act::fadeOut(kFadeOutTime));
    }
    fadeWaveControls(true);
}

// Enables both start buttons without looking at the wave-clear band; a press during the band is
// still refused by onGameStart.
void GameUiLayer::changeToStayUi() {
    startBtn->setEnabled(true);
    HudDecor::restart(startBtn, eng::act::fadeIn(kFadeInTime));
    // The mini start button's running actions are left alone: its fade-in simply follows them.
    miniStartBtn->setEnabled(true);
    miniStartBtn->runAction(eng::act::fadeIn(kFadeInTime));
    // Renewed before the label fades back in, so it appears with the current text.
    labels->renewWaveLabel();
    fadeWaveControls(false);
}

// The two groups move in opposite directions. With waveOn true, the options button and the wave
// labels fade out in 0.25 s while pause, fast, speed and progress fade in over 0.5 s. The options
// button is faded but not disabled; a tap on it during a wave opens nothing because changeToOption
// tests isWave.
void GameUiLayer::fadeWaveControls(bool waveOn) {
    auto fade = [](bool in) { return in ? eng::act::fadeIn(kFadeInTime) : eng::act::fadeOut(kFadeOutTime); };
    for (eng::Node* n : std::initializer_list<eng::Node*>{optionBtn, getWaveLabel(), getTopScoreLabel()})
        HudDecor::restart(n, fade(!waveOn));
    for (eng::ImageButton* b : {getPauseBtn(), getFastBtn()}) {
        b->setEnabled(waveOn);
        HudDecor::restart(b, fade(waveOn));
    }
    for (eng::Node* n : std::initializer_list<eng::Node*>{getFastLabel(), getProgressLabel()})
        HudDecor::restart(n, fade(waveOn));
}

void GameUiLayer::changeToOption() {
    GameData* gd = game();
    // Once the state is Options this test fails, so a repeated press cannot add a second scroll on
    // top of the first.
    if (gd->playState != PlayState::Playing || gd->isWave || gd->isWaveClear || isWaveClearBand) return;
    gd->changePlayState(PlayState::Options);
    stargBtnChange();
    scrollView(visibleSize.height);
}

void GameUiLayer::changeToInGame() {
    GameData* gd = game();
    if (gd->playState != PlayState::Options) return;
    gd->changePlayState(PlayState::Playing);
    stargBtnChange();
    scrollView(-visibleSize.height);
}

void GameUiLayer::scrollView(float dy) {
    auto scroll = [](eng::Node* n, float by) {
        n->runAction(eng::act::ease(eng::Ease::ExpoInOut, eng::act::moveBy(kScrollTime, {0, by})));
    };
    // The scene's root (game node and interface node) scrolls; the banner, its strip and the big start
    // button move against it so that they stay where they are on the screen.
    if (parent() && parent()->parent()) scroll(parent()->parent(), dy);
    // The counter-move cancels the root's. With a height of 1280, opening the options moves the
    // root by +1280 and the banner by -1280 within it, a net 0 on the screen, while the panel
    // parked at -1280 arrives in view.
    scroll(topBanner, -dy);
    scroll(startBtn, -dy);
    if (progressNoads) scroll(progressNoads, -dy);
}

// Call it after changePlayState: it picks the images from the state already set.
void GameUiLayer::stargBtnChange() {
    (game()->playState == PlayState::Options ? kUpImages : HudDecor::kPlayImages).showOn(startBtn);
    startBtn->setImageGlobalOrder(kStartGlobalOrder);
}

// ---------------------------------------------------------------- back key and how-to

void GameUiLayer::backBtn() {
    GameData* gd = game();
    if (gd->isWaveClear || isWaveClearBand) return;
    // Handled before the other cases because the popup holds the state at Waiting. cleanAction
    // only fades and removes the popup and does not run its callback, so the callback's three
    // steps are repeated here.
    if (isHowToOn) {
        isHowToOn = false;
        startBtn->setEnabled(true);
        gd->changePlayState(PlayState::Playing);
        if (howToPopUp) howToPopUp->cleanAction();
        return;
    }
    if (gd->isWave) {
        pause->onPause();
    } else if (gd->playState == PlayState::Options) {
        changeToInGame();
    } else if (gd->playState == PlayState::Playing) {
        changeToOption();
    }
}

void GameUiLayer::generateFocusPause() {
    focusListener = std::make_shared<eng::KeyListener>();
    focusListener->focusChanged = [this](bool focused) {
        if (!focused) onFocusLost();
    };
    addKeyListener(focusListener);
}

// The player went to another window and did not choose to leave the wave running: pause as the back
// key does mid-wave. Never resumes, and leaves a pause the player made as it is.
void GameUiLayer::onFocusLost() {
    GameData* gd = game();
    // Between waves there is nothing to pause, and during the band or the how-to popup the back
    // key would not pause either.
    if (gd->isWaveClear || isWaveClearBand || isHowToOn || !gd->isWave) return;
    if (eng::Director::get().isPaused()) return;
    pause->onPause();
}

void GameUiLayer::showHowTo() {
    isHowToOn = true;
    // Creating the popup already sets the state to Waiting, which also makes the mini start
    // button, left enabled here, do nothing.
    howToPopUp = eng::create<HowToPopUp>();
    addChild(howToPopUp.get(), 0);
    startBtn->setEnabled(false);
    // Runs when the popup's own close button is pressed. Keep it in step with the popup branch of
    // backBtn, which undoes the same three things.
    howToPopUp->setCallBackFunc([this] {
        isHowToOn = false;
        startBtn->setEnabled(true);
        game()->changePlayState(PlayState::Playing);
    });
}

// ---------------------------------------------------------------- wave clear, offer, game over

void GameUiLayer::setWaveInputsEnabled(bool on) {
    startBtn->setEnabled(on);
    miniStartBtn->setEnabled(on);
    getSpawnBtn()->setEnabled(on);
    if (upgradeDoc) upgradeDoc->btnsEnabled(on);
}

void GameUiLayer::waveClearUi(float t) {
    isWaveClearBand = true;
    setWaveInputsEnabled(false);
    // The callback is what ends the lock: until it runs, the start, options and back inputs stay
    // refused through the flag.
    WaveOverlay::showWaveClear(this, t, [this] {
        isWaveClearBand = false;
        setWaveInputsEnabled(true);
    });
}

void GameUiLayer::showOneMore(std::function<void()> yes, std::function<void()> no) {
    WaveOverlay::showOneMore(this, std::move(yes), std::move(no));
}

// Fades in two stages: the first group is gone after t, while the pause and big start buttons wait
// t and then fade for t. With t = 0.5 they are gone at 1.0 s.
void GameUiLayer::gameOverAction(float t) {
    if (coinLabel) coinLabel->gameOverAction(t);
    if (upgradeDoc) upgradeDoc->gameOverAction(t);
    for (eng::Node* n : std::initializer_list<eng::Node*>{
             getSpawnBtn(), getSpawnCoinSpr(), getSpawnCoinLabel(), getProgressLabel(), getWaveLabel(),
             getFastBtn(), getFastLabel(), miniStartBtn})
        n->runAction(eng::act::fadeOut(t));
    for (eng::Node* n : std::initializer_list<eng::Node*>{getPauseBtn(), startBtn})
        n->runAction(eng::act::seq(eng::act::delay(t), eng::act::fadeOut(t)));
    if (progressNoads) progressNoads->fadeAction(0, t);
}
