// A drag the system takes away (a call, the notification shade pulled down): delivered as the backends
// deliver it, a down, moves and a cancel through the engine's dispatch. The die goes home, nothing
// merges, nothing is stored, and the board takes the next drag as ever.
#include <gtest/gtest.h>

#include <set>

#include "battle/BoardFixture.h"
#include "support/CaseName.h"

namespace {

struct CancelCase {
    const char* name;
    eng::Vec2 offset;  // where the finger is when the touch is cancelled, from the home cell
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class BoardCancelTest : public BoardFixture, public ::testing::WithParamInterface<CancelCase> {
public:
    static constexpr int kFinger = 3;
    static eng::InputDispatcher& input() { return eng::Director::get().input(); }

    // Down on `cell`, moves in steps to `cell` + offset, then the system cancels the touch.
    static void cancelledDrag(int cell, eng::Vec2 offset) {
        const eng::Vec2 from = TransUtils::diceIndexToWorldPos(cell);
        input().touchDown(kFinger, from);
        for (int step = 1; step <= 4; ++step) input().touchMove(kFinger, from + offset * (step / 4.0f));
        input().touchCancel(kFinger);
    }

    std::vector<DiceData> storedBoard() {
        std::vector<DiceData> cells;
        for (int cell = 0; cell < TransUtils::kCellCount; ++cell) cells.push_back(storedCell(cell));
        return cells;
    }
};

bool sameCells(const std::vector<DiceData>& a, const std::vector<DiceData>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].isExist != b[i].isExist || a[i].colorType != b[i].colorType || a[i].level != b[i].level)
            return false;
    }
    return true;
}

// Cell 12 beside its twin on 13 and a third equal die on 7: every cancel below would merge, or move a
// die off its cell, if it were taken for a release.
TEST_P(BoardCancelTest, CancelledDragPutsTheDieBackAndChangesNothing) {
    const CancelCase& c = GetParam();
    Board* board = buildResumedBoard({{12, 2, 3}, {13, 2, 3}, {7, 2, 3}});
    frames(0.5f);
    const std::vector<DiceData> stored = storedBoard();
    DiceTower* dragged = board->getDiceFromPosIndex(12);

    cancelledDrag(12, c.offset);
    EXPECT_EQ(board->getSelectedDice(), nullptr);
    frames(0.3f);

    EXPECT_EQ(occupiedCells(board), (std::set<int>{7, 12, 13}));
    EXPECT_EQ(board->getDiceFromPosIndex(12), dragged);
    for (DiceTower* die : *board->getDices()) {
        EXPECT_EQ(die->getDiceDotNum(), 3);
        EXPECT_EQ(die->position(), TransUtils::diceIndexToWorldPos(die->getPosIndex())) << die->getPosIndex();
        EXPECT_FLOAT_EQ(die->scale(), 1.0f);
        EXPECT_EQ(die->localOrder(), TransUtils::kCellCount - die->getPosIndex());
        EXPECT_EQ(die->getMixAreaSpr()->opacity(), 0) << "no die stays lit or dimmed";
    }
    EXPECT_EQ(mixSoundsPlayed(), 0);
    EXPECT_TRUE(sameCells(storedBoard(), stored)) << "a cancelled drag stores nothing";

    // The board is idle again: the next real drag onto the twin merges.
    drag(board, 12, {155, 0});
    EXPECT_EQ(occupiedCells(board), (std::set<int>{7, 13}));
    EXPECT_EQ(mixSoundsPlayed(), 1);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardCancelTest,
                         ::testing::Values(CancelCase{"OnTheEqualNeighbour", {155, 0}},
                                           CancelCase{"OnTheEqualDieBelow", {0, -155}},
                                           CancelCase{"OnAnEmptyCell", {155, 155}},
                                           CancelCase{"OffTheBoard", {0, -900}},
                                           CancelCase{"AtHome", {0, 0}}),
                         CaseName());

}  // namespace
