/*
 * Builds a still picture of the board from sprites in the constructor. The layers are set by the
 * child orders 1, 2 and 3 (shadow, board, cell marks), not by the order of the calls.
 */
#include "scenes/MenuBoardBg.h"

#include "model/TransUtils.h"

MenuBoardBg::MenuBoardBg() {
    generateBg();
    generateShadow();
    generateDiceBg();
}

void MenuBoardBg::generateBg() {
    boardSpr = eng::create<eng::Sprite>("texture/board/board.png");
    boardSpr->setAnchor({0.5f, 0.5f});
    boardSpr->setPosition(kBoardPos);
    addChild(boardSpr, 2);
}

void MenuBoardBg::generateShadow() {
    shadowSpr = eng::create<eng::Sprite>("texture/board/shadow.png");
    shadowSpr->setAnchor({0.5f, 0.5f});
    shadowSpr->setPosition(kBoardPos.x, kBoardPos.y - kShadowDrop);
    addChild(shadowSpr, 1);
}

void MenuBoardBg::generateDiceBg() {
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        auto* mark = eng::create<eng::Sprite>("texture/dice/body.png");
        mark->setAnchor({0.5f, 0.5f});
        mark->setTint(kCellColor);
        mark->setOpacity(kCellOpacity);
        // These are scene coordinates used as local ones, so the marks line up only while this
        // node stays at the scene's origin.
        mark->setPosition(TransUtils::diceIndexToWorldPos(cell));
        addChild(mark, 3);
        cellSprs.push_back(mark);
    }
}
