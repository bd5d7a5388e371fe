// The scene after a run is lost for good: it records the best wave (never above 7682) and submits
// it to the leaderboard, drops the final board and its dice into place, shows the wave reached and the
// best wave, the dock, and a home button back to the menu. The home button and the back key lead to
// the menu once; a second press during the fade does nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

class BoardBg;
class DiceTower;
class MenuDoc;
class ResultBg;

class ResultScene : public eng::Node {
public:
    // The board and the dice drop from this far above their places.
    static constexpr float kDropExtra = 400;
    static constexpr float kSpawnSeconds = 1.0f;
    static constexpr float kMenuFadeSeconds = 1.5f;

    // A scene holding one ResultScene, built at once. The battle has stored the best wave with the end
    // of the run already and passes the best from before it, so that the result scene's rules (a
    // higher wave is stored and submitted once) still see the run's new best; without it, the best
    // is read from the store.
    static eng::Scene* createScene(int64_t bestBefore = -1);

    explicit ResultScene(int64_t bestBefore = -1);
    ~ResultScene() override;
    std::string className() const override { return "ResultScene"; }

    void recordBestScore();
    void changeToMenuScene();
    void onKeyReleased(int code);

    ResultBg* getResultBg() const { return resultBg; }
    MenuDoc* getMenuDoc() const { return menuDoc; }
    BoardBg* getBoardBg() const { return boardBg; }
    const std::vector<DiceTower*>& getResultDices() const { return resultDices; }
    eng::ImageButton* getHomeBtn() const { return homeBtn; }
    eng::Sprite* getNightBg() const { return nightBg; }
    eng::Label* getResultLabel() const { return resultLabel; }
    eng::Label* getWaveLabel() const { return waveLabel; }
    eng::Label* getTopWaveLabel() const { return topWaveLabel; }
    bool getIsSceneChange() const { return isSceneChange; }

private:
    void generateBg();
    void generateBoard();
    void generateDice();
    void generateMenuDoc();
    void generateHomeBtn();
    void generateLabel();
    void renewNightModeBg();
    void spawnAction();
    void generateKeyListener();
    // Stores the best wave, reads it back and submits what the store holds.
    static void storeAndSubmitBest(int64_t best);

    eng::Size visibleSize;
    // The best wave the rules compare the run with; -1: the stored one.
    int64_t bestBefore = -1;
    ResultBg* resultBg = nullptr;
    MenuDoc* menuDoc = nullptr;
    BoardBg* boardBg = nullptr;
    std::vector<DiceTower*> resultDices;
    eng::ImageButton* homeBtn = nullptr;
    eng::Sprite* nightBg = nullptr;
    eng::Label* resultLabel = nullptr;
    eng::Label* waveLabel = nullptr;
    eng::Label* topWaveLabel = nullptr;
    bool isSceneChange = false;
    std::shared_ptr<eng::KeyListener> keyListener;
};
