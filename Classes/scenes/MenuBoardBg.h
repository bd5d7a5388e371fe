// The menu's picture of the board: the board image over its shadow, with the 25 cells marked as
// empty places. The saved dice, when there are any, stand on it as children of the menu.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "model/TransUtils.h"

class MenuBoardBg : public eng::Node {
public:
    // Where the battle's board stands, so the saved dice sit on their cells.
    static constexpr eng::Vec2 kBoardPos = TransUtils::kBoardCenter;
    // The shadow lies this far below the board.
    static constexpr float kShadowDrop = 20;
    static constexpr eng::Color3 kCellColor{171, 171, 171};
    static constexpr int kCellOpacity = 127;

    MenuBoardBg();
    std::string className() const override { return "MenuBoardBg"; }

    eng::Sprite* getBoardSpr() const { return boardSpr; }
    eng::Sprite* getShadowSpr() const { return shadowSpr; }
    const std::vector<eng::Sprite*>& getCellSprs() const { return cellSprs; }

private:
    void generateBg();
    void generateShadow();
    void generateDiceBg();

    eng::Sprite* boardSpr = nullptr;
    eng::Sprite* shadowSpr = nullptr;
    std::vector<eng::Sprite*> cellSprs;
};
