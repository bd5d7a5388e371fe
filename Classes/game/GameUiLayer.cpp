#include "game/GameUiLayer.h"

#include <optional>

#include "bridge/SoundManager.h"
#include "game/CoinLabel.h"
#include "game/HowToPopUp.h"
#include "game/OptionLayer.h"
#include "game/ProgressNoads.h"
#include "game/UpgradeDoc.h"
#include "game/WaveOverlay.h"
#include "model/GameData.h"
#include "model/TransUtils.h"
#include "store/UserData.h"

namespace {

constexpr const char* kPixel = "texture/share/pixel.png";
constexpr const char* kPlayImage = "texture/ui/playbtn.png";
constexpr const char* kPlayImageS = "texture/ui/playbtn_s.png";
constexpr const char* kUpImage = "texture/ui/upbtn.png";
constexpr const char* kUpImageS = "texture/ui/upbtn_s.png";
constexpr const char* kPauseImage = "texture/ui/pausebtn.png";
constexpr const char* kPauseImageS = "texture/ui/pausebtn_s.png";
constexpr const char* kFastImage = "texture/ui/fastbtn.png";
constexpr const char* kFastImageS = "texture/ui/fastbtn_s.png";

// The row of the spawn, mini start and fast buttons.
constexpr float kButtonRowY = 435;
constexpr float kSpawnCostY = 50;
constexpr float kSpawnCostDx = 17.5f;
constexpr float kSpawnCoinGap = 5;
constexpr float kFastLabelInset = 10;
constexpr float kWaveLabelDrop = 550;

constexpr float kFadeInTime = 0.5f;
constexpr float kFadeOutTime = 0.25f;
constexpr float kShadeTime = 0.3f;
constexpr float kScrollTime = 0.5f;

constexpr int kShadeOpacity = 100;
constexpr int kPauseDimOpacity = 180;
constexpr int kOpaque = 255;

constexpr float kStartGlobalOrder = 2;
constexpr float kPauseDimGlobalOrder = 4;
constexpr float kPauseGlobalOrder = 5;
constexpr float kPausedBtnGlobalOrder = 10;
constexpr float kBannerGlobalOrder = 30;

constexpr int kMenuDepth = 1;
constexpr int kStartDepth = 2;
constexpr int kBannerDepth = 10;
constexpr int kPauseMenuDepth = 11;
constexpr int kOverlayDepth = 10;

constexpr float kNormalSpeed = 1.0f;
constexpr float kFastSpeed = 4.0f;
constexpr float kSuperFastSpeed = 12.0f;

constexpr int kStatePlaying = 1;
constexpr int kStateOption = 3;

GameData* game() { return GameData::getInstance(); }

eng::Label* makeLabel(const std::string& text, float size, eng::Color3 colour) {
    auto* label = eng::create<eng::Label>(text, TransUtils::kFont, size);
    label->setTint(colour);
    return label;
}

void fadeInFresh(eng::Node* n) {
    n->setOpacity(0);
    n->runAction(eng::act::fadeIn(kFadeInTime));
}

void restart(eng::Node* n, eng::ActionPtr a) {
    n->stopAllActions();
    n->runAction(std::move(a));
}

}  // namespace

GameUiLayer::GameUiLayer() : visibleSize(eng::Director::get().visibleSize()) {
    isFast = false;
    isHowToOn = false;
    blackBg = nullptr;
    progressNoads = nullptr;
    menu = eng::create<eng::ButtonMenu>();
    menu->setPosition(0, 0);
    addChild(menu, kMenuDepth, kMenuTag);

    generateTopBanner();
    generateStartBtn();
    generatePauseBtn();
    generateSpawnBtn();
    generateOptionBtn();
    generateFastBtn();
    generateWaveLabel();
    generateProgressLabel();
    generateTopScoreLabel();
    generateCoinLabel();
    generateUpgradeDoc();
    generateOptionLayer();
    spawnAction();
}

GameUiLayer::~GameUiLayer() = default;

std::string GameUiLayer::fastText(float speed) { return "x" + TransUtils::NumCovertDotString(speed); }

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
    startBtn = eng::create<eng::ImageButton>(kPlayImage, kPlayImageS, [this](eng::ImageButton*) { onGameStart(); });
    startBtn->setAnchor({0.5f, 1.0f});
    startBtn->setPosition(visibleSize.width / 2, visibleSize.height - TransUtils::kBannerHeight);
    startBtn->setImageGlobalOrder(kStartGlobalOrder);
    menu->addChild(startBtn, kStartDepth, kStartBtnTag);

    miniStartBtn = eng::create<eng::ImageButton>("texture/ui/miniplaybtn.png", "texture/ui/miniplaybtn_s.png",
                                                 [this](eng::ImageButton*) { onGameStart(); });
    miniStartBtn->setAnchor({1.0f, 0.5f});
    miniStartBtn->setPosition(visibleSize.width, kButtonRowY);
    menu->addChild(miniStartBtn, kStartDepth);
}

void GameUiLayer::generatePauseBtn() {
    pauseMenu = eng::create<eng::ButtonMenu>();
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu, kPauseMenuDepth);

    pauseBtn = eng::create<eng::ImageButton>(kPauseImage, kPauseImageS, [this](eng::ImageButton*) { onPauseBtn(); });
    pauseBtn->setAnchor({0.5f, 1.0f});
    pauseBtn->setPosition(visibleSize.width / 2, visibleSize.height - TransUtils::kBannerHeight);
    pauseBtn->setGlobalOrder(kPauseGlobalOrder);
    pauseBtn->setImageGlobalOrder(kPauseGlobalOrder);
    pauseBtn->setOpacity(0);
    pauseBtn->setEnabled(false);
    pauseMenu->addChild(pauseBtn);
}

void GameUiLayer::generateSpawnBtn() {
    spawnBtn = eng::create<eng::ImageButton>("texture/ui/spawnbtn.png", "texture/ui/spawnbtn_s.png",
                                             [this](eng::ImageButton*) {
                                                 if (game()->isWaveClear || isWaveClearBand) return;
                                                 SoundManager::effectSound(SoundManager::kBtnSound, false);
                                                 spawnDice();
                                             });
    spawnBtn->setPosition(visibleSize.width / 2, kButtonRowY);
    menu->addChild(spawnBtn);
    const eng::Size bs = spawnBtn->contentSize();

    auto* shade = eng::create<eng::Sprite>("texture/ui/spawnbtn_un.png");
    shade->setTint(eng::kBlack);
    shade->setPosition(bs.width / 2, bs.height / 2);
    shade->setOpacity(0);
    spawnBtn->addChild(shade, 1, kShadeTag);

    spawnCoinSpr = eng::create<eng::Sprite>("texture/share/coin.png");
    spawnCoinSpr->setScale(0.5f);
    spawnCoinSpr->setPosition(bs.width / 2, kSpawnCostY);
    spawnBtn->addChild(spawnCoinSpr);

    spawnCoinLabel = makeLabel("", 30, eng::kBlack);
    spawnCoinLabel->setPosition(bs.width / 2 + kSpawnCostDx, kSpawnCostY);
    spawnBtn->addChild(spawnCoinLabel);
    renewSpawnCoin();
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
    // The fast button acts while held (updateFast), so it has no release action.
    fastBtn = eng::create<eng::ImageButton>(kFastImage, kFastImageS);
    fastBtn->setAnchor({1.0f, 0.5f});
    fastBtn->setPosition(visibleSize.width, kButtonRowY);
    fastBtn->setOpacity(0);
    menu->addChild(fastBtn);

    fastLabel = makeLabel(fastText(kNormalSpeed), 40, eng::kBlack);
    fastLabel->setAnchor({1.0f, 0.0f});
    fastLabel->setPosition(visibleSize.width - kFastLabelInset, kButtonRowY + fastBtn->contentSize().height / 2);
    fastLabel->setOpacity(0);
    addChild(fastLabel);
}

void GameUiLayer::generateWaveLabel() {
    waveLabel = makeLabel("Wave " + TransUtils::NumCovertDotString(game()->stageNum->getNum()), 80, eng::kBlack);
    waveLabel->setPosition(visibleSize.width / 2, visibleSize.height - kWaveLabelDrop);
    addChild(waveLabel);
}

void GameUiLayer::generateProgressLabel() {
    progressLabel = makeLabel("", 80, eng::kBlack);
    progressLabel->setPosition(visibleSize.width / 2, visibleSize.height - kWaveLabelDrop);
    progressLabel->setOpacity(0);
    addChild(progressLabel);
}

void GameUiLayer::generateTopScoreLabel() {
    const int64_t best = UserData::getInstance()->getSystemData(UserData::kBestStage);
    topScoreLabel = makeLabel("Top " + TransUtils::NumCovertDotString(best), 40, eng::kBlack);
    topScoreLabel->setAnchor({1.0f, 1.0f});
    topScoreLabel->setPosition(visibleSize.width - TransUtils::kSideInset,
                               visibleSize.height - TransUtils::kCornerInset - TransUtils::kBannerHeight);
    addChild(topScoreLabel);
}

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
    optionLayer->setPosition(0, -visibleSize.height);
    addChild(optionLayer, OptionLayer::kHudDepth);
}

void GameUiLayer::spawnAction() {
    for (eng::Node* n : std::initializer_list<eng::Node*>{spawnBtn, spawnCoinSpr, spawnCoinLabel, optionBtn,
                                                         miniStartBtn, topScoreLabel, waveLabel})
        fadeInFresh(n);
}

// ---------------------------------------------------------------- per-frame tick

void GameUiLayer::update(float dt) {
    if (coinLabel) coinLabel->renewCoin();
    if (upgradeDoc) upgradeDoc->update(dt);
    updateSpawnBtn();
    renewProgressLabel();
    updateFast();
}

void GameUiLayer::updateSpawnBtn() {
    GameData* gd = game();
    if (gd->isWaveClear) return;
    const int64_t coins = gd->coin->getNum();
    const int64_t cost = TransUtils::spawnCostBySpawnCnt(gd->diceSpawnCnt->getNum());
    eng::Node* shade = spawnBtn->childByTag(kShadeTag);
    if (spawnBtn->isEnabled() && coins < cost) {
        spawnBtn->setEnabled(false);
        restart(shade, eng::act::fadeTo(kShadeTime, kShadeOpacity));
    } else if (!spawnBtn->isEnabled() && coins >= cost) {
        spawnBtn->setEnabled(true);
        restart(shade, eng::act::fadeOut(kShadeTime));
    }
}

void GameUiLayer::renewSpawnCoin() {
    const int64_t cost = TransUtils::spawnCostBySpawnCnt(game()->diceSpawnCnt->getNum());
    spawnCoinLabel->setText(TransUtils::NumCovertDotString(cost));
    const float x = spawnBtn->contentSize().width / 2 - kSpawnCoinGap - spawnCoinLabel->contentSize().width / 2;
    spawnCoinSpr->setPosition(x, spawnCoinSpr->position().y);
}

void GameUiLayer::renewProgressLabel() {
    GameData* gd = game();
    if (!gd->isWave) return;
    progressLabel->setText(TransUtils::NumCovertDotString(gd->waveCleanCnt) + "/" +
                           TransUtils::NumCovertDotString(gd->waveEnemyCnt));
}

bool GameUiLayer::checkFastSelect() const { return game()->playState == kStatePlaying && fastBtn->isPressed(); }

void GameUiLayer::updateFast() {
    GameData* gd = game();
    const bool held = checkFastSelect();
    if (held && !isFast) {
        SoundManager::effectSound(SoundManager::kWaveStartSound, false);
        isFast = true;
        fastBtn->setImages(kFastImageS, kFastImage);
        const bool superFast = optionLayer && optionLayer->getIsSpeedeMode();
        gd->gameSpeed = superFast ? kSuperFastSpeed : kFastSpeed;
        fastLabel->setText(fastText(gd->gameSpeed));
    } else if (!held && isFast) {
        isFast = false;
        fastBtn->setImages(kFastImage, kFastImageS);
        gd->gameSpeed = kNormalSpeed;
        fastLabel->setText(fastText(gd->gameSpeed));
    }
}

// ---------------------------------------------------------------- button actions

void GameUiLayer::onGameStart() {
    GameData* gd = game();
    if (gd->isWaveClear || isWaveClearBand) return;
    if (gd->playState == kStatePlaying) {
        if (startFunc) startFunc();
    } else if (gd->playState == kStateOption) {
        changeToInGame();
    }
}

void GameUiLayer::spawnDice() {
    GameData* gd = game();
    if (gd->playState != kStatePlaying || gd->isWaveClear || !spawnFunc) return;
    // Between waves the new die (stored by the board), the charge and the spawn counter reach the store
    // together or not at all.
    std::optional<UserData::Transaction> purchase;
    if (!gd->isWave) purchase.emplace();
    if (!spawnFunc()) return;
    gd->coin->sumNum(-TransUtils::spawnCostBySpawnCnt(gd->diceSpawnCnt->getNum()));
    gd->diceSpawnCnt->sumNum(1);
    renewSpawnCoin();
    if (!gd->isWave) {
        UserData::getInstance()->coinDataRecord(UserData::kRecordSlot);
        UserData::getInstance()->spawnCntRecord(UserData::kRecordSlot);
    }
}

void GameUiLayer::onPauseBtn() {
    if (game()->playState != kStatePlaying || pauseBtn->opacity() != kOpaque) return;
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    onPause();
}

void GameUiLayer::onOptionBtn() {
    SoundManager::effectSound(SoundManager::kBtnSound, false);
    changeToOption();
}

void GameUiLayer::onPause() {
    if (game()->isWaveClear) return;
    eng::Director& director = eng::Director::get();
    if (!director.isPaused()) {
        director.pause();
        generateBlackBg();
        generateTouch();
        pauseBtn->setImages(kPlayImage, kPlayImageS);
        pauseBtn->setImageGlobalOrder(kPausedBtnGlobalOrder);
        return;
    }
    director.resume();
    if (blackBg) {
        blackBg->removeFromParent();
        pauseLabel->removeFromParent();
        blackBg = nullptr;
        pauseLabel = nullptr;
    }
    pauseMenu->removeTouchListener(pauseTouchListener);
    pauseTouchListener.reset();
    pauseBtn->setImages(kPauseImage, kPauseImageS);
}

void GameUiLayer::generateBlackBg() {
    blackBg = eng::create<eng::Sprite>(kPixel);
    blackBg->setTint(eng::kBlack);
    blackBg->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    blackBg->setScale(visibleSize.width / 2, visibleSize.height / 2);
    blackBg->setGlobalOrder(kPauseDimGlobalOrder);
    blackBg->setOpacity(kPauseDimOpacity);
    addChild(blackBg, kOverlayDepth);

    pauseLabel = makeLabel("Pause", 80, eng::kWhite);
    pauseLabel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    pauseLabel->setGlobalOrder(kPauseGlobalOrder);
    addChild(pauseLabel, kOverlayDepth);
}

void GameUiLayer::generateTouch() {
    // Claims and swallows every touch that the pause button above it does not take.
    pauseTouchListener = std::make_shared<eng::TouchListener>();
    pauseTouchListener->began = [](const eng::Touch&) { return true; };
    pauseTouchListener->swallow = true;
    pauseMenu->addTouchListener(pauseTouchListener);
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
        b->setEnabled(false);
        restart(b, eng::act::fadeOut(kFadeOutTime));
    }
    fadeWaveControls(true);
}

void GameUiLayer::changeToStayUi() {
    startBtn->setEnabled(true);
    restart(startBtn, eng::act::fadeIn(kFadeInTime));
    // The mini start button's running actions are left alone: its fade-in simply follows them.
    miniStartBtn->setEnabled(true);
    miniStartBtn->runAction(eng::act::fadeIn(kFadeInTime));
    waveLabel->setText("Wave " + TransUtils::NumCovertDotString(game()->stageNum->getNum()));
    fadeWaveControls(false);
}

void GameUiLayer::fadeWaveControls(bool waveOn) {
    auto fade = [](bool in) { return in ? eng::act::fadeIn(kFadeInTime) : eng::act::fadeOut(kFadeOutTime); };
    for (eng::Node* n : std::initializer_list<eng::Node*>{optionBtn, waveLabel, topScoreLabel})
        restart(n, fade(!waveOn));
    for (eng::ImageButton* b : {pauseBtn, fastBtn}) {
        b->setEnabled(waveOn);
        restart(b, fade(waveOn));
    }
    for (eng::Node* n : std::initializer_list<eng::Node*>{fastLabel, progressLabel}) restart(n, fade(waveOn));
}

void GameUiLayer::changeToOption() {
    GameData* gd = game();
    if (gd->playState != kStatePlaying || gd->isWave || gd->isWaveClear || isWaveClearBand) return;
    gd->playState = kStateOption;
    stargBtnChange();
    scrollView(visibleSize.height);
}

void GameUiLayer::changeToInGame() {
    GameData* gd = game();
    if (gd->playState != kStateOption) return;
    gd->playState = kStatePlaying;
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
    scroll(topBanner, -dy);
    scroll(startBtn, -dy);
    if (progressNoads) scroll(progressNoads, -dy);
}

void GameUiLayer::stargBtnChange() {
    if (game()->playState == kStateOption)
        startBtn->setImages(kUpImage, kUpImageS);
    else
        startBtn->setImages(kPlayImage, kPlayImageS);
    startBtn->setImageGlobalOrder(kStartGlobalOrder);
}

// ---------------------------------------------------------------- back key and how-to

void GameUiLayer::backBtn() {
    GameData* gd = game();
    if (gd->isWaveClear || isWaveClearBand) return;
    if (isHowToOn) {
        isHowToOn = false;
        startBtn->setEnabled(true);
        gd->playState = kStatePlaying;
        if (howToPopUp) howToPopUp->cleanAction();
        return;
    }
    if (gd->isWave) {
        onPause();
    } else if (gd->playState == kStateOption) {
        changeToInGame();
    } else if (gd->playState == kStatePlaying) {
        changeToOption();
    }
}

void GameUiLayer::showHowTo() {
    isHowToOn = true;
    howToPopUp = eng::create<HowToPopUp>();
    addChild(howToPopUp.get(), 0);
    startBtn->setEnabled(false);
    howToPopUp->setCallBackFunc([this] {
        isHowToOn = false;
        startBtn->setEnabled(true);
        game()->playState = kStatePlaying;
    });
}

// ---------------------------------------------------------------- wave clear, offer, game over

void GameUiLayer::setWaveInputsEnabled(bool on) {
    startBtn->setEnabled(on);
    miniStartBtn->setEnabled(on);
    spawnBtn->setEnabled(on);
    if (upgradeDoc) upgradeDoc->btnsEnabled(on);
}

void GameUiLayer::waveClearUi(float t) {
    isWaveClearBand = true;
    setWaveInputsEnabled(false);
    WaveOverlay::showWaveClear(this, t, [this] {
        isWaveClearBand = false;
        setWaveInputsEnabled(true);
    });
}

void GameUiLayer::showOneMore(std::function<void()> yes, std::function<void()> no) {
    WaveOverlay::showOneMore(this, std::move(yes), std::move(no));
}

void GameUiLayer::gameOverAction(float t) {
    if (coinLabel) coinLabel->gameOverAction(t);
    if (upgradeDoc) upgradeDoc->gameOverAction(t);
    for (eng::Node* n : std::initializer_list<eng::Node*>{spawnBtn, spawnCoinSpr, spawnCoinLabel, progressLabel,
                                                         waveLabel, fastBtn, fastLabel, miniStartBtn})
        n->runAction(eng::act::fadeOut(t));
    for (eng::Node* n : std::initializer_list<eng::Node*>{pauseBtn, startBtn})
        n->runAction(eng::act::seq(eng::act::delay(t), eng::act::fadeOut(t)));
    if (progressNoads) progressNoads->fadeAction(0, t);
}
