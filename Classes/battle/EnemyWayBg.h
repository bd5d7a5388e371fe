// The path drawn as three thin grey bars: a U open at the top that wraps the board. The bars' centre
// lines are the path the enemies walk; they are invisible between waves.
#pragma once

#include <string>

#include "engine/Engine.h"

class EnemyWayBg : public eng::Node {
public:
    EnemyWayBg();
    std::string className() const override { return "EnemyWayBg"; }

    void showOn();
    void showOff();

    // The path's shape, in scene units. The U is centred on the screen; the enemies walk the bars'
    // centre lines: down the left leg from pathStart, along the bottom, up the right leg to pathEndY.
    static constexpr float kWayWidth = 1000;   // outer width of the U
    static constexpr float kWayTopGap = 200;   // the legs end this far below the top of the screen
    static constexpr float kWayThickness = 5;  // of each bar
    static eng::Vec2 pathStart(eng::Size visible);
    static float pathBottomY(eng::Size visible);
    static float pathRightX(eng::Size visible);
    static float pathEndY(eng::Size visible);

    eng::Sprite* getBottomWaySpr() const { return bottomWaySpr; }
    eng::Sprite* getLeftWaySpr() const { return leftWaySpr; }
    eng::Sprite* getRightWaySpr() const { return rightWaySpr; }

private:
    void generateWaySpr();

    eng::Size visibleSize;
    eng::Node* wayNode = nullptr;
    eng::Sprite* bottomWaySpr = nullptr;
    eng::Sprite* leftWaySpr = nullptr;
    eng::Sprite* rightWaySpr = nullptr;
    float wayWidth = 0;
};
