/*
 * Builds the board's backdrop once, in the constructor, and adds no behaviour afterwards. The
 * local orders decide what covers what: shadow, then board, then cell marks.
 */
#include "battle/BoardBg.h"

#include "model/TransUtils.h"

namespace {

constexpr int kShadowOrder = 1;
constexpr int kBoardOrder = 2;
constexpr int kCellMarkOrder = 3;
// The shadow sits a little below the board.
constexpr eng::Vec2 kShadowOffset{0, -20};
constexpr eng::Color3 kCellMarkTint{171, 171, 171};
// About half of the full 255, so the board shows through the marks.
constexpr int kCellMarkOpacity = 127;

}  // namespace

BoardBg::BoardBg() : visibleSize(eng::Director::get().visibleSize()) {
    generateBoard();
    generateCellMarks();
}

void BoardBg::generateBoard() {
    boardSpr = eng::create<eng::Sprite>("texture/board/board.png");
    boardSpr->setPosition(TransUtils::kBoardCenter);
    addChild(boardSpr, kBoardOrder);
    shadowSpr = eng::create<eng::Sprite>("texture/board/shadow.png");
    shadowSpr->setAnchor({0.5f, 0.5f});
    shadowSpr->setPosition(TransUtils::kBoardCenter + kShadowOffset);
    addChild(shadowSpr, kShadowOrder);
}

void BoardBg::generateCellMarks() {
    for (int cell = 0; cell < TransUtils::kCellCount; ++cell) {
        auto* mark = eng::create<eng::Sprite>("texture/dice/body.png");
        mark->setTint(kCellMarkTint);
        mark->setOpacity(kCellMarkOpacity);
        // The same conversion places the dice, so a die at rest sits exactly on its cell's mark;
        // changing one without the other would break that.
        mark->setPosition(TransUtils::diceIndexToWorldPos(cell));
        addChild(mark, kCellMarkOrder);
    }
}
