// The title screen: the banner over a picture of the board, the run in progress if there is one (its
// dice and its wave), the best wave, the start button, an invisible start button at the right edge
// that starts with the hidden bonus, and the dock. Start leaves for the battle, which resumes the
// saved run or begins a new one. The first time the menu is built after the best wave has passed 20
// it asks once for a rating. The back key goes to the Java side, which closes the game.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"

class MenuBoardBg;
class MenuDoc;
class MenuSceneBg;

class MenuScene : public eng::Node {
public:
    static constexpr float kHiddenBtnY = 435;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kRateUsLocalOrder = 111;
    static constexpr const char* kHiddenStartToast = "Hidden Start !";

    // A scene holding one MenuScene; covered by the start-up splash first while GameData.isSplash is set.
    static eng::Scene* createScene();

    MenuScene();
    ~MenuScene() override;
    std::string className() const override { return "MenuScene"; }

    // Covers the scene with the splash and builds the content when it goes.
    bool initSplash();
    // The normal creation step: builds everything the menu shows and starts taking keys.
    void generateContent();

    void changeToGameScene(bool hidden);
    bool isCanRateUsPopUp() const;
    void onKeyReleased(int code);

    MenuSceneBg* getSceneBg() const { return sceneBg; }
    MenuBoardBg* getBoardPic() const { return boardPic; }
    MenuDoc* getMenuDoc() const { return menuDoc; }
    eng::Sprite* getNightBg() const { return nightBg; }
    eng::ImageButton* getPlayBtn() const { return playBtn; }
    eng::ImageButton* getHiddenBtn() const { return hiddenBtn; }
    eng::Label* getStartLabel() const { return startLabel; }
    eng::Label* getWaveLabel() const { return waveLabel; }
    eng::Label* getTopWaveLabel() const { return topWaveLabel; }
    bool getIsSceneChange() const { return isSceneChange; }
    bool getIsBuilt() const { return isBuilt; }

private:
    void generateBg();
    void generateMenuDoc();
    void generateStartBtn();
    void generateDiceAndProgressInfo();
    void generateTopWaveLabel();
    void renewNightModeBg();
    void generateRateUs();
    void generateKeyListener();

    eng::Size visibleSize;
    MenuSceneBg* sceneBg = nullptr;
    MenuBoardBg* boardPic = nullptr;
    MenuDoc* menuDoc = nullptr;
    eng::Sprite* nightBg = nullptr;
    eng::ImageButton* playBtn = nullptr;
    eng::ImageButton* hiddenBtn = nullptr;
    eng::Label* startLabel = nullptr;
    eng::Label* waveLabel = nullptr;
    eng::Label* topWaveLabel = nullptr;
    bool isSceneChange = false;
    bool isBuilt = false;
    std::shared_ptr<eng::KeyListener> keyListener;
};
