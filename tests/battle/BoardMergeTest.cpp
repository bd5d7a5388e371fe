// Dragging a die onto another: where a drop merges, which dice match, and what a merge leaves.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/BoardFixture.h"
#include "support/CaseName.h"

namespace {

using BoardTest = BoardFixture;

// One row of the drop table: the die on cell 12 is moved by the offset, counted from its own
// centre, and released there.
struct DropCase {
    const char* name;
    eng::Vec2 offset;
    int mergedOn;  // the cell of the merged die, or -1 when nothing merges
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as DropCase.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class BoardDropTest : public BoardTest, public ::testing::WithParamInterface<DropCase> {};

// Cell 12 and its right-hand neighbour 13 lie 155 apart: a drop merges only when it lies 45 or more
// from home and within 75 of the neighbour's centre.
TEST_P(BoardDropTest, DropMergesOnlyNearAnEqualNeighbour) {
    const DropCase& c = GetParam();
    // Three equal dice, so colour and pips allow a merge with either neighbour and the place of
    // the drop alone decides the outcome.
    Board* board = buildResumedBoard({{12, 2, 3}, {13, 2, 3}, {7, 2, 3}});
    drag(board, 12, c.offset);
    if (c.mergedOn >= 0) {
        // The set is the same for a merge on 7 and on 13: the dragged die's cell 12 empties and
        // the target cell is filled again. Which of the two merged shows in the pip count below, 4
        // on the merged die against 3 on the untouched one.
        EXPECT_EQ(occupiedCells(board), (std::set<int>{7, 13}));
        DiceTower* merged = board->getDiceFromPosIndex(c.mergedOn);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->getDiceDotNum(), 4);
        EXPECT_EQ(board->getDices()->size(), 2u);
        EXPECT_EQ(mixSoundsPlayed(), 1);
    } else {
        EXPECT_EQ(occupiedCells(board), (std::set<int>{7, 12, 13}));
        for (DiceTower* die : *board->getDices()) EXPECT_EQ(die->getDiceDotNum(), 3);
        EXPECT_EQ(mixSoundsPlayed(), 0);
    }
    // Checked after both outcomes, since a selection left behind after a merge would point at a
    // die that has gone from the board.
    EXPECT_EQ(board->getSelectedDice(), nullptr);
}

// The rows sit on both sides of the 75 limit. An offset of 80 leaves 155 - 80 = 75 and merges,
// while 79 leaves 76 and does not. At the corners (60, 40) is about 72.1 from the centre and (60,
// 50) about 78.1. Cell 7 lies below 12, so a negative y leads to it, and the diagonal row ends on
// a cell without a die.
INSTANTIATE_TEST_SUITE_P(
    Board, BoardDropTest,
    ::testing::Values(DropCase{"Home", {0, 0}, -1}, DropCase{"FortyFour", {44, 0}, -1},
                      DropCase{"FortyFive", {45, 0}, -1}, DropCase{"BetweenCells", {79, 0}, -1},
                      DropCase{"EdgeOfNeighbour", {80, 0}, 13}, DropCase{"NeighbourCentre", {155, 0}, 13},
                      DropCase{"InNeighbourCorner", {155 + 60, 40}, 13},
                      DropCase{"PastNeighbourCorner", {155 + 60, 50}, -1}, DropCase{"Below", {0, -155}, 7},
                      DropCase{"DiagonalEmpty", {155, 155}, -1}, DropCase{"FarOffTheBoard", {0, -900}, -1}),
    CaseName());

// Both dice are given as cell, colour and pips. The pips field is read just for rows that merge,
// so the others leave it at 0.
struct MatchCase {
    const char* name;
    SavedDie dragged;
    SavedDie target;
    bool merges;
    int pips;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class BoardMatchTest : public BoardTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(BoardMatchTest, OnlyTheSameColourAndPipsMerge) {
    const MatchCase& c = GetParam();
    Board* board = buildResumedBoard({c.dragged, c.target});
    // The drop lands exactly on the target's centre, so distance cannot be what refuses the merge;
    // what remains is colour and pips.
    drag(board, c.dragged.cell,
         TransUtils::diceIndexToWorldPos(c.target.cell) - TransUtils::diceIndexToWorldPos(c.dragged.cell));
    if (c.merges) {
        ASSERT_EQ(board->getDices()->size(), 1u);
        DiceTower* merged = board->getDiceFromPosIndex(c.target.cell);
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->getDiceDotNum(), c.pips);
        EXPECT_EQ(board->getDiceFromPosIndex(c.dragged.cell), nullptr);
    } else {
        EXPECT_EQ(board->getDices()->size(), 2u);
    }
}

// Two sixes make a seven, but two sevens make another seven, because 7 is the highest count. Cells
// 0 and 24 are opposite corners: the dice need not start as neighbours.
INSTANTIATE_TEST_SUITE_P(Board, BoardMatchTest,
                         ::testing::Values(MatchCase{"SamePair", {0, 4, 1}, {1, 4, 1}, true, 2},
                                           MatchCase{"OtherColour", {0, 4, 1}, {1, 3, 1}, false, 0},
                                           MatchCase{"OtherPips", {0, 4, 2}, {1, 4, 1}, false, 0},
                                           MatchCase{"SixAndSix", {6, 0, 6}, {11, 0, 6}, true, 7},
                                           MatchCase{"SevenAndSeven", {6, 5, 7}, {11, 5, 7}, true, 7},
                                           MatchCase{"FarApart", {0, 1, 2}, {24, 1, 2}, true, 3}),
                         CaseName());

TEST_F(BoardTest, AMergedDieShowsTheMarkOfItsNewColour) {
    gd->isElementMark = true;
    // A merged die gets a newly drawn colour, so several seeds are tried, and the mark is compared
    // with the colour the die reports rather than with a fixed one.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        eng::Random::seed(seed);
        Board* board = buildResumedBoard({{12, 2, 3}, {13, 2, 3}});
        drag(board, 12, {155, 0});
        DiceTower* merged = board->getDiceFromPosIndex(13);
        ASSERT_NE(merged, nullptr);
        ASSERT_NE(merged->getMarkSpr(), nullptr);
        EXPECT_TRUE(merged->getMarkSpr()->visible());
        EXPECT_EQ(merged->getMarkSpr()->image(), DiceTower::markImage(merged->getColorIndex()));
        // Takes this seed's board out of the tree before the next pass builds its own.
        board->removeFromParent();
    }
}

TEST_F(BoardTest, MergedDiceLeaveTheListAtOnceAndShrinkAway) {
    Board* board = buildResumedBoard({{12, 1, 2}, {13, 1, 2}});
    // These references keep both dice alive after the board lets go of them, so their flags and
    // parents can still be read further down.
    eng::RefPtr<DiceTower> dragged(board->getDiceFromPosIndex(12));
    eng::RefPtr<DiceTower> other(board->getDiceFromPosIndex(13));
    drag(board, 12, {155, 0});
    for (DiceTower* die : *board->getDices()) {
        EXPECT_NE(die, dragged.get());
        EXPECT_NE(die, other.get());
    }
    // The dice are out of the list but still shrinking on screen; this flag is what marks them as
    // no longer in play meanwhile.
    EXPECT_TRUE(dragged->getIsIgnore());
    EXPECT_TRUE(other->getIsIgnore());
    // Long enough for the shrinking to end, after which both dice have left the tree and the
    // merged die is the one that remains.
    frames(0.3f);
    EXPECT_EQ(dragged->parent(), nullptr);
    EXPECT_EQ(other->parent(), nullptr);
    ASSERT_EQ(board->getDices()->size(), 1u);
    EXPECT_EQ(board->getDices()->front()->parent(), board);
}

}  // namespace
