// The coin counter left of the spawn button: a coin icon and the number of coins. The HUD's tick asks
// it to refresh; it rewrites the number only when the coin count changed.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Engine.h"

class CoinLabel : public eng::Node {
public:
    CoinLabel();
    std::string className() const override { return "CoinLabel"; }

    // Rewrites the number when the coin count differs from the one shown.
    void renewCoin();
    void gameOverAction(float t);

    eng::Label* getLabel() const { return label; }
    eng::Sprite* getCoinSpr() const { return coinSpr; }

private:
    void generateCoin();
    void generateLabel();
    void spawnAction();

    eng::Sprite* coinSpr = nullptr;
    eng::Label* label = nullptr;
    int32_t shownCoin = 0;
};
