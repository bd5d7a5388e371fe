// The battle's full-screen background: one white plate stretched over the visible area, tinted with
// the installation's rare background colour.
#pragma once

#include <string>

#include "engine/Engine.h"

class GameBg : public eng::Node {
public:
    GameBg();
    std::string className() const override { return "GameBg"; }

    eng::Sprite* getBgSpr() const { return bgSpr; }

private:
    void generateBg();

    eng::Size visibleSize;
    eng::Sprite* bgSpr = nullptr;
};
