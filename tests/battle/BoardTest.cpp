// The board: its first dice, spawning, touches and dragging, damaged saved dice, and the per-frame and
// wave steps it passes on to its dice.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "battle/BoardFixture.h"
#include "battle/DiceDot.h"
#include "support/CaseName.h"

namespace {

using BoardTest = BoardFixture;

TEST_F(BoardTest, NewRunStartsWithOneSingleDie) {
    Board* board = buildNewRunBoard();
    ASSERT_EQ(board->getDices()->size(), 1u);
    DiceTower* die = board->getDices()->front();
    EXPECT_EQ(die->getDiceDotNum(), 1);
    EXPECT_EQ(die->position(), TransUtils::diceIndexToWorldPos(die->getPosIndex()));
    // Cells with a lower index are drawn in front: cell 0 gets order 25 and cell 24 gets order 1.
    EXPECT_EQ(die->localOrder(), 25 - die->getPosIndex());
    EXPECT_EQ(die->parent(), board);
}

TEST_F(BoardTest, HiddenStartOnTheLastCellPutsTheSecondDieBeforeIt) {
    // The seed whose first draw of a cell is 24.
    uint32_t seed = 0;
    // Tries seeds upwards from 0 until the first draw from 0 to 24 gives 24. This works as long as
    // the board's own first draw is the one for the cell.
    for (;; ++seed) {
        eng::Random::seed(seed);
        if (eng::Random::intIn(0, 24) == 24) break;
    }
    // The search has used up the first draw, so the generator is seeded again to let the board
    // draw the same 24.
    eng::Random::seed(seed);
    gd->isHiddenStart = true;
    Board* board = buildNewRunBoard();
    // There is no cell 25 to take after 24, so the second die goes one cell back, to 23.
    EXPECT_EQ(occupiedCells(board), (std::set<int>{23, 24}));
    gd->isHiddenStart = false;
}

// The list keeps the order of placing, which is how the first die is told from the second. The
// expected value still allows for a first die on 24, so the test does not depend on what these
// seeds draw.
TEST_F(BoardTest, HiddenStartElsewherePutsTheSecondDieAfterTheFirst) {
    gd->isHiddenStart = true;
    for (uint32_t seed = 1; seed < 6; ++seed) {
        eng::Random::seed(seed);
        Board* board = buildNewRunBoard();
        ASSERT_EQ(board->getDices()->size(), 2u);
        int first = (*board->getDices())[0]->getPosIndex();
        int second = (*board->getDices())[1]->getPosIndex();
        EXPECT_EQ(second, first == 24 ? 23 : first + 1);
        board->removeFromParent();
    }
    gd->isHiddenStart = false;
}

TEST_F(BoardTest, SpawnFillsTheOneFreeCellThenRefusesAFullBoard) {
    std::vector<SavedDie> saved;
    for (int cell = 0; cell < 25; ++cell) {
        // Leaving out one cell gives the spawn a single place to go, so the result does not depend
        // on the random draw.
        if (cell != 17) saved.push_back({cell, cell % 6, 1 + cell % 5});
    }
    Board* board = buildResumedBoard(saved);
    ASSERT_EQ(board->getDices()->size(), 24u);
    // Far more than the price of 10, so the second refusal can come from the full board alone and
    // not from a lack of coins.
    setCoins(1000, 1);
    EXPECT_TRUE(board->spawnDice());
    ASSERT_EQ(board->getDices()->size(), 25u);
    DiceTower* spawned = board->getDiceFromPosIndex(17);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->getDiceDotNum(), 1);
    EXPECT_FALSE(board->spawnDice());
    EXPECT_EQ(board->getDices()->size(), 25u);
    EXPECT_EQ(gd->coin->getNum(), 1000) << "the board never charges";
    // The spawn count that sets the price is left as it was too: a successful spawnDice neither
    // takes coins nor raises the next price.
    EXPECT_EQ(gd->diceSpawnCnt->getNum(), 1);
}

// The price is 10 times the spawn count, and having exactly that many coins is enough.
struct PriceCase {
    int64_t coins;
    int64_t spawnCnt;
    bool placed;
};

void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.coins << " coins, spawn " << c.spawnCnt << (c.placed ? ", placed" : ", refused");
}

class BoardPriceTest : public BoardTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(BoardPriceTest, SpawnNeedsCoinsCoveringThePrice) {
    const PriceCase& c = GetParam();
    Board* board = buildResumedBoard();
    setCoins(c.coins, c.spawnCnt);
    EXPECT_EQ(board->spawnDice(), c.placed);
    EXPECT_EQ(board->getDices()->size(), c.placed ? 1u : 0u);
    // The balance is the same after a placed die and after a refused one, so whoever calls
    // spawnDice has to do the charging.
    EXPECT_EQ(gd->coin->getNum(), c.coins);
}

// Pairs on either side of the price: 10 and 9 coins for a count of 1, 30 and 29 for a count of 3.
// A negative balance is refused like an empty one.
INSTANTIATE_TEST_SUITE_P(Board, BoardPriceTest,
                         ::testing::Values(PriceCase{10, 1, true}, PriceCase{9, 1, false},
                                           PriceCase{30, 3, true}, PriceCase{29, 3, false},
                                           PriceCase{0, 1, false}, PriceCase{-5, 1, false}),
                         CaseName());

TEST_F(BoardTest, DragStaysWithinTheCellCentresAndReturnsHome) {
    Board* board = buildResumedBoard({{0, 1, 1}});
    DiceTower* die = board->getDiceFromPosIndex(0);
    eng::Touch t;
    t.location = TransUtils::diceIndexToWorldPos(0);
    ASSERT_TRUE(board->onTouchBegan(t));
    EXPECT_EQ(board->getSelectedDice(), die);
    // Resting dice have orders from 1 to 25, so 26 puts the dragged die in front of the whole
    // board.
    EXPECT_EQ(die->localOrder(), 26);
    t.location = t.location + eng::Vec2{-500, 2000};
    board->onTouchMoved(t);
    // The finger is far up and to the left, but the die stops at the outermost cell centres: x
    // stays at 311, the column of cell 0, and y stops at 1414, the top row.
    EXPECT_EQ(die->position(), (eng::Vec2{311, 1414}));
    board->onTouchEnded(t);
    // The die stands over an empty cell when released, so it travels back, and both its place and
    // its scale must be restored by then.
    frames(0.2f);
    EXPECT_EQ(die->position(), TransUtils::diceIndexToWorldPos(0));
    EXPECT_FLOAT_EQ(die->scale(), 1.0f);
}

TEST_F(BoardTest, TouchFarFromEveryDieSelectsNothingButIsClaimed) {
    Board* board = buildResumedBoard({{0, 1, 1}});
    eng::Touch t;
    // One unit beyond the reach of 75, so no die is picked up, yet the board still returns true
    // and keeps the touch.
    t.location = TransUtils::diceIndexToWorldPos(0) + eng::Vec2{76, 0};
    EXPECT_TRUE(board->onTouchBegan(t));
    EXPECT_EQ(board->getSelectedDice(), nullptr);
}

// Here the touch is refused outright with false, unlike a touch that merely misses the dice. It
// lands on the centre of a die with an equal neighbour, so only the flag can be the reason.
TEST_F(BoardTest, NoDragStartsWhileAClearedWaveIsBeingSaved) {
    Board* board = buildResumedBoard({{0, 1, 1}, {1, 1, 1}});
    gd->isWaveClear = true;
    eng::Touch t;
    t.location = TransUtils::diceIndexToWorldPos(0);
    EXPECT_FALSE(board->onTouchBegan(t));
    EXPECT_EQ(board->getSelectedDice(), nullptr);
}

// Goes through the engine's input instead of calling the board's handlers, with a frame after each
// step so that the touch is handed on. Cell 17 is directly above 12, five indices on.
TEST_F(BoardTest, RealTouchesThroughTheEngineMergeTwoDice) {
    Board* board = buildResumedBoard({{12, 3, 1}, {17, 3, 1}});
    eng::Vec2 from = TransUtils::diceIndexToWorldPos(12);
    eng::Vec2 to = TransUtils::diceIndexToWorldPos(17);
    auto& input = eng::Director::get().input();
    input.touchDown(1, from);
    frames(kFrame);
    input.touchMove(1, (from + to) / 2);
    frames(kFrame);
    input.touchMove(1, to);
    frames(kFrame);
    input.touchUp(1, to);
    frames(kFrame);
    EXPECT_EQ(occupiedCells(board), (std::set<int>{17}));
    EXPECT_EQ(board->getDiceFromPosIndex(17)->getDiceDotNum(), 2);
}

TEST_F(BoardTest, HighlightBlinksTheMergeableAndDimsTheRest) {
    // Cell 1 equals the die on cell 0 in both colour and pips. Cell 2 differs in pips and cell 3
    // in colour, so one matching value is not enough to escape the dimming.
    Board* board = buildResumedBoard({{0, 2, 2}, {1, 2, 2}, {2, 2, 1}, {3, 4, 2}});
    eng::Touch t;
    t.location = TransUtils::diceIndexToWorldPos(0);
    board->onTouchBegan(t);
    frames(0.6f);
    for (int cell : {0, 1}) EXPECT_EQ(board->getDiceFromPosIndex(cell)->getMixAreaSpr()->tint(), eng::kWhite);
    for (int cell : {2, 3}) {
        eng::Sprite* area = board->getDiceFromPosIndex(cell)->getMixAreaSpr();
        EXPECT_EQ(area->tint(), eng::kBlack);
        EXPECT_EQ(area->opacity(), 170);
    }
    // The die is released where it was picked up, so nothing merges and the four cells can still
    // be looked up once the highlight has faded.
    board->onTouchEnded(t);
    frames(0.4f);
    for (int cell : {0, 1, 2, 3}) EXPECT_EQ(board->getDiceFromPosIndex(cell)->getMixAreaSpr()->opacity(), 0);
}

TEST_F(BoardTest, DamagedSavedDiceAreKeptInRange) {
    // Pips below 1 become 1 and pips above 7 become 7: 0 and -7 both give 1, and 99 gives 7.
    Board* board = buildResumedBoard({{0, 1, 0}, {1, 2, -7}, {2, 3, 99}, {3, 17, 2}});
    EXPECT_EQ(board->getDiceFromPosIndex(0)->getDiceDotNum(), 1);
    EXPECT_EQ(board->getDiceFromPosIndex(1)->getDiceDotNum(), 1);
    EXPECT_EQ(board->getDiceFromPosIndex(2)->getDiceDotNum(), 7);
    // A colour no die has: the die keeps its pips and takes a colour of the game, as a merge gives one.
    DiceTower* odd = board->getDiceFromPosIndex(3);
    ASSERT_NE(odd, nullptr);
    EXPECT_GE(odd->getColorIndex(), 0);
    EXPECT_LT(odd->getColorIndex(), TransUtils::kColorCount);
    EXPECT_EQ(odd->getDiceDotNum(), 2);
    EXPECT_EQ(odd->getEdgeSpr()->tint(), TransUtils::diceTypeToDiceColor(odd->getColorIndex()));
    addEnemy({600, 1800});
    // The repaired dice are also stepped and fired, and stepped once more with their missiles out,
    // so a bad value left inside one would show up in play and not just in the getters.
    board->update(1.0f);
    for (DiceTower* die : *board->getDices()) {
        while (die->getIsCanAttack()) die->attackEnemy(&enemies);
    }
    board->update(kFrame);
}

TEST_F(BoardTest, StepWaveStartAndGameOverReachEveryDie) {
    Board* board = buildResumedBoard({{0, 0, 1}, {1, 3, 1}});
    addEnemy({600, 1800});
    // Half a second is less than the interval of either die, 1.0 for colour 0 and 2.0 for colour
    // 3, so the timers show the plain sum of the time passed.
    board->update(0.5f);
    for (DiceTower* die : *board->getDices()) EXPECT_FLOAT_EQ(die->getAttackTimer(), 0.5f);
    board->waveStart();
    for (DiceTower* die : *board->getDices()) EXPECT_FLOAT_EQ(die->getAttackTimer(), 0.0f);
    // Called without asking whether a shot is due, so that both dice have a missile out for
    // gameOverAction to clear.
    for (DiceTower* die : *board->getDices()) die->attackEnemy(&enemies);
    board->gameOverAction(0.7f);
    for (DiceTower* die : *board->getDices()) EXPECT_EQ(missilesPerDot(die), (std::vector<size_t>{0}));
}

}  // namespace
