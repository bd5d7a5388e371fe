// The battle node that holds the dice. It places the first die of a new run or the saved dice of a
// resumed one, spawns a bought die on a random free cell, lets the player drag a die onto an equal one
// (same colour, same pips) to merge them into one die with one more pip and a new random colour, steps
// every die once per frame, and writes every change of the board to the saved run while no wave runs.
// It also shows, once per colour, a balloon naming the colour's element, and once per run a finger
// that demonstrates a merge.
//
// The board sits at the scene origin, so its coordinates are scene coordinates. The dice are its
// children; `dices` holds them in creation order and drops a die by its ignore flag in cleanBoard().
// The battle scene steps it through update(dt) with the scaled time step; the engine never does.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "model/TransUtils.h"

class BoardBg;
class DiceTower;

using DiceList = std::vector<DiceTower*>;

class Board : public eng::Node {
public:
    Board();
    std::string className() const override { return "Board"; }

    // Steps each die in list order.
    void update(float dt) override;
    void waveStart();
    void gameOverAction(float t);
    // Places a bought die on a random free cell; false, with no effect, on a full board or when the
    // coins do not cover the price. The caller charges the price when it returns true.
    bool spawnDice();
    // The first die in list order standing on `cell`, or null.
    DiceTower* getDiceFromPosIndex(int cell) const;
    DiceList* getDices() { return &dices; }
    // The dice standing on the board, per colour.
    std::array<int, TransUtils::kColorCount> colourCounts() const;

    void generateDice(int cell, int colour, int pips);
    // Writes one cell of the saved run, unless a wave is running.
    void diceDataRecord(int cell, bool isExist, int colour, int pips);

    void selectDice(DiceTower* die);
    void moveSelectDice(eng::Vec2 offset);
    void changeBoard();
    // Sends the dragged die back to its own cell, as a drop on no target does, merging and storing nothing.
    void cancelSelectDice();
    bool mixDice(int cell);
    void cleanBoard();
    void renewBoard();
    void mixAreaBgOn();
    void mixAreaBgOff();

    void showInfoBalloon(int colour, int cell);
    void showMixTutorial();

    // The board's touch handlers (registered on its listener in generateTouch).
    bool onTouchBegan(const eng::Touch& touch);
    void onTouchMoved(const eng::Touch& touch);
    void onTouchEnded(const eng::Touch& touch);
    // The system took the touch away (a call, the notification shade): the drag is undone.
    void onTouchCancelled(const eng::Touch& touch);

    DiceTower* getSelectedDice() const { return selectedDice; }
    BoardBg* getBoardBg() const { return boardBg; }
    bool getIsNeedInfo(int colour) const;
    bool getIsNeedMixTutorial() const { return isNeedMixTutorial; }

private:
    void generateBg();
    void generateTouch();
    void generateNewRunDice();
    void generateSavedDice();
    // Merges the dragged die into `other`; both cells and the new die reach the store together.
    void mixRecord(DiceTower* other, int cell);

    eng::Size visibleSize;
    BoardBg* boardBg = nullptr;
    DiceList dices;
    DiceTower* selectedDice = nullptr;
    eng::Vec2 touchStartPos;
    std::array<bool, TransUtils::kColorCount> isNeedInfo{};
    bool isNeedMixTutorial = true;
    // Set while the saved dice are placed: they come from the store and need not be written back.
    bool isRestoring = false;
    std::shared_ptr<eng::TouchListener> touchListener;
};
