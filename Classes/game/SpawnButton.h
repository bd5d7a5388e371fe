// The spawn button under the board: the coin cost of the next die written on it, a shade while the
// coins do not cover that cost, and the purchase a press makes. Like WaveOverlay it builds its nodes
// straight into the HUD's button container, so they keep the HUD's draw order and touch dispatch;
// the HUD owns this object and asks it for its per-frame check.
#pragma once

#include <functional>

#include "engine/Engine.h"

class SpawnButton {
public:
    // Tag of the button's shade.
    static constexpr int kShadeTag = 100;

    // Adds the button to `menu`. `locked` tells whether the HUD holds its inputs: a press then does
    // nothing, even while the button shows enabled.
    SpawnButton(eng::ButtonMenu* menu, std::function<bool()> locked);

    // The board's spawn; returns true when a die was placed (only then are coins charged).
    void setSpawnFunc(std::function<bool()> f) { spawnFunc = std::move(f); }

    // Shades and disables the button when the coins fall below the cost, and undoes it when they
    // cover it again; left alone while a cleared wave is being saved.
    void updateSpawnBtn();
    // Writes the cost of the next die and keeps the coin icon just left of it.
    void renewSpawnCoin();
    // Buys a die: the board places it, the coins pay for it and, between waves, both reach the store.
    void spawnDice();

    eng::ImageButton* getSpawnBtn() const { return spawnBtn; }
    eng::Sprite* getSpawnCoinSpr() const { return spawnCoinSpr; }
    eng::Label* getSpawnCoinLabel() const { return spawnCoinLabel; }

private:
    void generateSpawnBtn(eng::ButtonMenu* menu);

    eng::ImageButton* spawnBtn = nullptr;
    eng::Sprite* spawnCoinSpr = nullptr;
    eng::Label* spawnCoinLabel = nullptr;
    std::function<bool()> locked;
    std::function<bool()> spawnFunc;
};
