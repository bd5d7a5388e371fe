// The board's picture: the board, its shadow and the 25 empty-cell marks. A child of the board.
#pragma once

#include <string>

#include "engine/Engine.h"

class BoardBg : public eng::Node {
public:
    BoardBg();
    std::string className() const override { return "BoardBg"; }

    eng::Sprite* getBoardSpr() const { return boardSpr; }
    eng::Sprite* getShadowSpr() const { return shadowSpr; }

private:
    void generateBoard();
    void generateCellMarks();

    eng::Size visibleSize;
    eng::Sprite* boardSpr = nullptr;
    eng::Sprite* shadowSpr = nullptr;
};
