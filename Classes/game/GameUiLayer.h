// The battle's heads-up display. GameScene creates it once in its interface node and drives it: the
// HUD holds every button and label the player uses during a run and switches them between the
// between-waves and in-wave situations, scrolls to the options panel (which lies one screen below the
// battle view) and back, answers the back key, and locks the inputs during the wave-clear band. Its
// parts live in classes of their own that build their nodes straight into the HUD: HudLabels (wave,
// progress and best wave), SpawnButton (the spawn and its purchase), FastButton, PauseControl, and
// WaveOverlay (the wave-clear band and the extra-chance offer). It hosts the coin counter, the upgrade
// panel, the pip-total strip, the how-to popup and the options panel.
//
// Every input is guarded by GameData's playState, isWave and isWaveClear: an input that arrives in the
// wrong situation does nothing. A window that loses the focus mid-wave pauses the battle as the back
// key would. The per-frame tick is update(dt), which GameScene calls itself once a frame, after the
// battle's logic slices, while playState is Playing; the HUD never enables its own update.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/FastButton.h"
#include "game/HudLabels.h"
#include "game/PauseControl.h"
#include "game/SpawnButton.h"

class OptionLayer;
class CoinLabel;
class UpgradeDoc;
class HowToPopUp;
class ProgressNoads;

class GameUiLayer : public eng::Node {
public:
    // Tags the options panel uses to find the big start button.
    static constexpr int kMenuTag = 102;
    static constexpr int kStartBtnTag = 101;
    // Tag of the spawn button's shade.
    static constexpr int kShadeTag = SpawnButton::kShadeTag;

    GameUiLayer();
    ~GameUiLayer() override;
    std::string className() const override { return "GameUiLayer"; }

    // The wave-start operation of the game scene.
    void setStartFunc(std::function<void()> f) { startFunc = std::move(f); }
    // The board's spawn; returns true when a die was placed (only then are coins charged).
    void setSpawnFunc(std::function<bool()> f) { spawn->setSpawnFunc(std::move(f)); }

    // The per-frame tick: shows what the frame's logic left (coins, progress, button states) and reads
    // the fast button's hold.
    void update(float dt) override;
    // The fast button's hold alone: the battle reads it before its slices, so a press counts from the
    // frame it arrives in at every frame rate.
    void updateFast();

    // true: the in-wave HUD; false: the between-waves HUD.
    void changeUi(bool isStart);
    // The "Wave Clear" band; inputs stay locked until its fade-in and a short wait are over.
    void waveClearUi(float t);
    // The extra-chance offer; exactly one of the two callbacks runs.
    void showOneMore(std::function<void()> yes, std::function<void()> no);
    // Fades the HUD out when the run is over.
    void gameOverAction(float t);
    // The platform back key.
    void backBtn();
    // Opens the how-to popup for a beginner at the start of a new run.
    void showHowTo();

    // --- elements, for the panels and for tests ---
    eng::ButtonMenu* getMenu() const { return menu; }
    eng::ImageButton* getStartBtn() const { return startBtn; }
    eng::ImageButton* getMiniStartBtn() const { return miniStartBtn; }
    eng::ImageButton* getPauseBtn() const { return pause->getPauseBtn(); }
    eng::ImageButton* getSpawnBtn() const { return spawn->getSpawnBtn(); }
    eng::ImageButton* getOptionBtn() const { return optionBtn; }
    eng::ImageButton* getFastBtn() const { return fast->getFastBtn(); }
    eng::Sprite* getTopBanner() const { return topBanner; }
    eng::Sprite* getBlackBg() const { return pause->getBlackBg(); }
    eng::Sprite* getSpawnCoinSpr() const { return spawn->getSpawnCoinSpr(); }
    eng::Label* getWaveLabel() const { return labels->getWaveLabel(); }
    eng::Label* getProgressLabel() const { return labels->getProgressLabel(); }
    eng::Label* getTopScoreLabel() const { return labels->getTopScoreLabel(); }
    eng::Label* getPauseLabel() const { return pause->getPauseLabel(); }
    eng::Label* getSpawnCoinLabel() const { return spawn->getSpawnCoinLabel(); }
    eng::Label* getFastLabel() const { return fast->getFastLabel(); }
    OptionLayer* getOptionLayer() const { return optionLayer; }
    CoinLabel* getCoinLabel() const { return coinLabel; }
    UpgradeDoc* getUpgradeDoc() const { return upgradeDoc; }
    HowToPopUp* getHowToPopUp() const { return howToPopUp.get(); }
    ProgressNoads* getProgressNoads() const { return progressNoads; }
    bool getIsHowToOn() const { return isHowToOn; }
    bool getIsFast() const { return fast->getIsFast(); }
    bool getIsWaveClearBand() const { return isWaveClearBand; }

    // The fast label's text for a speed factor: "x" and the factor ("x1", "x4", "x12").
    static std::string fastText(float speed) { return FastButton::fastText(speed); }

private:
    // --- building, in the order that sets the draw and touch order of equal depths ---
    void generateTopBanner();
    void generateStartBtn();
    void generatePauseBtn();
    void generateSpawnBtn();
    void generateOptionBtn();
    void generateFastBtn();
    void generateLabels();
    void generateCoinLabel();
    void generateUpgradeDoc();
    void generateOptionLayer();
    void spawnAction();
    // Pauses a running wave when the window loses the focus.
    void generateFocusPause();
    void onFocusLost();

    // --- button actions ---
    void onGameStart();
    void onOptionBtn();

    // --- situation changes ---
    void changeToStartUi();
    void changeToStayUi();
    // Between waves the start, options and wave labels show; in a wave the pause and fast buttons, the
    // speed and the progress: fades each group in or out for `waveOn`.
    void fadeWaveControls(bool waveOn);
    void changeToOption();
    void changeToInGame();
    void stargBtnChange();
    void scrollView(float dy);
    void setWaveInputsEnabled(bool on);

    eng::Size visibleSize;
    eng::Sprite* topBanner = nullptr;
    eng::ButtonMenu* menu = nullptr;
    eng::ImageButton* startBtn = nullptr;
    eng::ImageButton* miniStartBtn = nullptr;
    eng::ImageButton* optionBtn = nullptr;
    std::unique_ptr<PauseControl> pause;
    std::unique_ptr<SpawnButton> spawn;
    std::unique_ptr<FastButton> fast;
    std::unique_ptr<HudLabels> labels;
    OptionLayer* optionLayer = nullptr;
    CoinLabel* coinLabel = nullptr;
    UpgradeDoc* upgradeDoc = nullptr;
    // Counted: the popup removes itself after its closing fade.
    eng::RefPtr<HowToPopUp> howToPopUp;
    ProgressNoads* progressNoads = nullptr;
    std::function<void()> startFunc;
    std::shared_ptr<eng::KeyListener> focusListener;
    bool isHowToOn = false;
    // From the start of the wave-clear band to its callback: the player's inputs are locked.
    bool isWaveClearBand = false;
};
