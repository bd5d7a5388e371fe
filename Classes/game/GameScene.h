// The battle scene's layer: builds the battle's node tree (background, enemy path, board, HUD), runs the
// battle's logic in fixed slices of game time, and owns the run's state machine: the start of a wave,
// a cleared wave (which saves the run), a lost wave with its one extra chance per run, and the game
// over that leads to the result scene. Also resumes a saved run when the battle is built.
//
// A frame's step, multiplied by the game speed, is cut into whole slices of kLogicSlice (the rest
// waits for the next frame), and each slice steps path, board and link and tests the wave, so the
// same inputs give the same battle at any frame rate and speed. Touches arrive between frames, so
// between slices; the HUD reads the fast button before the slices and shows their outcome after
// them, once a frame. Timers and actions (fades, the save 0.6 s after a clear, the extra chance's
// wait) stay on the scene clock in real time and decide nothing in a wave.
//
// The board, the path and the HUD are children (through the two container nodes) and belong to the
// scene graph; the fields below only point at them. LinkControl is a plain object owned here.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"

class Board;
class EnemyWay;
class GameBg;
class GameUiLayer;
class LinkControl;

class GameScene : public eng::Node {
public:
    // A scene holding one GameScene; covered by the start-up splash first while GameData.isSplash is set.
    static eng::Scene* createScene();

    GameScene();
    ~GameScene() override;
    std::string className() const override { return "GameScene"; }

    // The frame: reads the fast button, runs the logic slices due at the game speed, updates the HUD.
    void update(float dt) override;

    // Game seconds of one logic slice.
    static constexpr double kLogicSlice = 1.0 / 60;

    bool initSplash();
    // True while no run is in progress: the battle starts a new run.
    static bool checkNewGame();
    void pastDataInit();
    void allDataRecord();
    void stageStart();
    void stageClear();
    void stageFail();
    void oneMoreGame();

    Board* getBoard() const { return board; }
    EnemyWay* getEnemyWay() const { return enemyWay; }
    GameUiLayer* getGameUiLayer() const { return gameUiLayer; }
    bool getIsBuilt() const { return isBuilt; }
    // The logic's accumulator: slices run in the last frame and in all, what waits for the next.
    const eng::FixedStep& getLogicStep() const { return logicStep; }

    // One-shot timer names.
    static constexpr const char* kAllRecordTimer = "all record";
    static constexpr const char* kOneMoreUiTimer = "statsad";
    static constexpr const char* kOneMorePlayTimer = "statad";
    static constexpr const char* kResultTimer = "result";

private:
    void buildBattle();
    // One slice: path, board and link, then the wave's clear or loss. False once the battle stopped.
    bool stepBattle(float dt);
    void generateGameNode();
    void generateUiNode();
    void generateUiLayer();
    void generateGameBg();
    void generateBoard();
    void generateEnemyWay();
    void generateLinkCon();
    void generateBackKey();

    // Copies the live run into GameData.gameRecordData (what allDataRecord stores).
    void recordLiveRun();
    void recordFinalBoard();
    void clearStoredBoard();
    // Raises the stored best wave to the wave lost, by the result scene's rules.
    void bestStageRecord();
    void runGameOver();
    // Calls into neighbouring subsystems, kept apart so each is one line to find.
    void checkWaveAchievements();
    void goToResult();

    eng::Size visibleSize;
    eng::Node* gameNode = nullptr;
    eng::Node* uiNode = nullptr;
    GameUiLayer* gameUiLayer = nullptr;
    GameBg* gameBg = nullptr;
    Board* board = nullptr;
    EnemyWay* enemyWay = nullptr;
    std::unique_ptr<LinkControl> linkControl;
    std::shared_ptr<eng::KeyListener> keyListener;
    eng::FixedStep logicStep;
    bool isBuilt = false;
    bool isSceneChange = false;
    // The stored best wave before this run's first loss, for the result scene's submission; -1
    // until the run is lost.
    int64_t bestBeforeLoss = -1;
};
