// The board: its first dice, spawning, dragging and merging, the balloons and the merge
// demonstration, and the per-frame and wave steps it passes on to its dice.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "battle/BoardFixture.h"
#include "battle/DiceDot.h"

namespace {

class BoardTest : public BoardFixture {
protected:
    static std::set<int> occupiedCells(Board* board) {
        std::set<int> cells;
        for (DiceTower* die : *board->getDices()) cells.insert(die->getPosIndex());
        return cells;
    }

    static int countChildren(Board* board, const std::string& image) {
        return static_cast<int>(std::count_if(board->children().begin(), board->children().end(), [&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s != nullptr && s->image() == image;
        }));
    }

    static std::vector<std::string> labelTexts(Board* board) {
        std::vector<std::string> texts;
        for (eng::Node* n : board->children()) {
            if (auto* l = dynamic_cast<eng::Label*>(n)) texts.push_back(l->text());
        }
        return texts;
    }

    static int mixSoundsPlayed() {
        const auto& started = eng::Audio::get().started();
        return static_cast<int>(std::count_if(started.begin(), started.end(),
                                              [](const eng::Audio::Started& s) { return s.path == "sound/mix.mp3"; }));
    }

    void setCoins(int64_t coins, int64_t spawnCnt) {
        gd->coin->initNum(coins);
        gd->diceSpawnCnt->initNum(spawnCnt);
    }
};

TEST_F(BoardTest, NewRunStartsWithOneSingleDie) {
    Board* board = buildNewRunBoard();
    ASSERT_EQ(board->getDices()->size(), 1u);
    DiceTower* die = board->getDices()->front();
    EXPECT_EQ(die->getDiceDotNum(), 1);
    EXPECT_EQ(die->position(), TransUtils::diceIndexToWorldPos(die->getPosIndex()));
    EXPECT_EQ(die->localOrder(), 25 - die->getPosIndex());
    EXPECT_EQ(die->parent(), board);
}

TEST_F(BoardTest, HiddenStartOnTheLastCellPutsTheSecondDieBeforeIt) {
    // The seed whose first draw of a cell is 24.
    uint32_t seed = 0;
    for (;; ++seed) {
        eng::Random::seed(seed);
        if (eng::Random::intIn(0, 24) == 24) break;
    }
    eng::Random::seed(seed);
    gd->isHiddenStart = true;
    Board* board = buildNewRunBoard();
    EXPECT_EQ(occupiedCells(board), (std::set<int>{23, 24}));
    gd->isHiddenStart = false;
}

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
        if (cell != 17) saved.push_back({cell, cell % 6, 1 + cell % 5});
    }
    Board* board = buildResumedBoard(saved);
    ASSERT_EQ(board->getDices()->size(), 24u);
    setCoins(1000, 1);
    EXPECT_TRUE(board->spawnDice());
    ASSERT_EQ(board->getDices()->size(), 25u);
    DiceTower* spawned = board->getDiceFromPosIndex(17);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->getDiceDotNum(), 1);
    EXPECT_FALSE(board->spawnDice());
    EXPECT_EQ(board->getDices()->size(), 25u);
    EXPECT_EQ(gd->coin->getNum(), 1000) << "the board never charges";
    EXPECT_EQ(gd->diceSpawnCnt->getNum(), 1);
}

struct PriceCase {
    int64_t coins;
    int64_t spawnCnt;
    bool placed;
};

class BoardPriceTest : public BoardTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(BoardPriceTest, SpawnNeedsCoinsCoveringThePrice) {
    const PriceCase& c = GetParam();
    Board* board = buildResumedBoard();
    setCoins(c.coins, c.spawnCnt);
    EXPECT_EQ(board->spawnDice(), c.placed);
    EXPECT_EQ(board->getDices()->size(), c.placed ? 1u : 0u);
    EXPECT_EQ(gd->coin->getNum(), c.coins);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardPriceTest,
                         ::testing::Values(PriceCase{10, 1, true}, PriceCase{9, 1, false}, PriceCase{30, 3, true},
                                           PriceCase{29, 3, false}, PriceCase{0, 1, false},
                                           PriceCase{-5, 1, false}));

struct DropCase {
    const char* name;
    eng::Vec2 offset;
    int mergedOn;  // the cell of the merged die, or -1 when nothing merges
};

class BoardDropTest : public BoardTest, public ::testing::WithParamInterface<DropCase> {};

// Cell 12 and its right-hand neighbour 13 lie 155 apart: a drop merges only when it lies 45 or more
// from home and within 75 of the neighbour's centre.
TEST_P(BoardDropTest, DropMergesOnlyNearAnEqualNeighbour) {
    const DropCase& c = GetParam();
    Board* board = buildResumedBoard({{12, 2, 3}, {13, 2, 3}, {7, 2, 3}});
    drag(board, 12, c.offset);
    if (c.mergedOn >= 0) {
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
    EXPECT_EQ(board->getSelectedDice(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Board, BoardDropTest,
    ::testing::Values(DropCase{"Home", {0, 0}, -1}, DropCase{"FortyFour", {44, 0}, -1},
                      DropCase{"FortyFive", {45, 0}, -1}, DropCase{"BetweenCells", {79, 0}, -1},
                      DropCase{"EdgeOfNeighbour", {80, 0}, 13}, DropCase{"NeighbourCentre", {155, 0}, 13},
                      DropCase{"InNeighbourCorner", {155 + 60, 40}, 13},
                      DropCase{"PastNeighbourCorner", {155 + 60, 50}, -1}, DropCase{"Below", {0, -155}, 7},
                      DropCase{"DiagonalEmpty", {155, 155}, -1}, DropCase{"FarOffTheBoard", {0, -900}, -1}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

struct MatchCase {
    const char* name;
    SavedDie dragged;
    SavedDie target;
    bool merges;
    int pips;
};

class BoardMatchTest : public BoardTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(BoardMatchTest, OnlyTheSameColourAndPipsMerge) {
    const MatchCase& c = GetParam();
    Board* board = buildResumedBoard({c.dragged, c.target});
    drag(board, c.dragged.cell, TransUtils::diceIndexToWorldPos(c.target.cell) -
                                    TransUtils::diceIndexToWorldPos(c.dragged.cell));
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

INSTANTIATE_TEST_SUITE_P(
    Board, BoardMatchTest,
    ::testing::Values(MatchCase{"SamePair", {0, 4, 1}, {1, 4, 1}, true, 2},
                      MatchCase{"OtherColour", {0, 4, 1}, {1, 3, 1}, false, 0},
                      MatchCase{"OtherPips", {0, 4, 2}, {1, 4, 1}, false, 0},
                      MatchCase{"SixAndSix", {6, 0, 6}, {11, 0, 6}, true, 7},
                      MatchCase{"SevenAndSeven", {6, 5, 7}, {11, 5, 7}, true, 7},
                      MatchCase{"FarApart", {0, 1, 2}, {24, 1, 2}, true, 3}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(BoardTest, MergedDiceLeaveTheListAtOnceAndShrinkAway) {
    Board* board = buildResumedBoard({{12, 1, 2}, {13, 1, 2}});
    eng::RefPtr<DiceTower> dragged(board->getDiceFromPosIndex(12));
    eng::RefPtr<DiceTower> other(board->getDiceFromPosIndex(13));
    drag(board, 12, {155, 0});
    for (DiceTower* die : *board->getDices()) {
        EXPECT_NE(die, dragged.get());
        EXPECT_NE(die, other.get());
    }
    EXPECT_TRUE(dragged->getIsIgnore());
    EXPECT_TRUE(other->getIsIgnore());
    frames(0.3f);
    EXPECT_EQ(dragged->parent(), nullptr);
    EXPECT_EQ(other->parent(), nullptr);
    ASSERT_EQ(board->getDices()->size(), 1u);
    EXPECT_EQ(board->getDices()->front()->parent(), board);
}

TEST_F(BoardTest, DragStaysWithinTheCellCentresAndReturnsHome) {
    Board* board = buildResumedBoard({{0, 1, 1}});
    DiceTower* die = board->getDiceFromPosIndex(0);
    eng::Touch t;
    t.location = TransUtils::diceIndexToWorldPos(0);
    ASSERT_TRUE(board->onTouchBegan(t));
    EXPECT_EQ(board->getSelectedDice(), die);
    EXPECT_EQ(die->localOrder(), 26);
    t.location = t.location + eng::Vec2{-500, 2000};
    board->onTouchMoved(t);
    EXPECT_EQ(die->position(), (eng::Vec2{311, 1414}));
    board->onTouchEnded(t);
    frames(0.2f);
    EXPECT_EQ(die->position(), TransUtils::diceIndexToWorldPos(0));
    EXPECT_FLOAT_EQ(die->scale(), 1.0f);
}

TEST_F(BoardTest, TouchFarFromEveryDieSelectsNothingButIsClaimed) {
    Board* board = buildResumedBoard({{0, 1, 1}});
    eng::Touch t;
    t.location = TransUtils::diceIndexToWorldPos(0) + eng::Vec2{76, 0};
    EXPECT_TRUE(board->onTouchBegan(t));
    EXPECT_EQ(board->getSelectedDice(), nullptr);
}

TEST_F(BoardTest, NoDragStartsWhileAClearedWaveIsBeingSaved) {
    Board* board = buildResumedBoard({{0, 1, 1}, {1, 1, 1}});
    gd->isWaveClear = true;
    eng::Touch t;
    t.location = TransUtils::diceIndexToWorldPos(0);
    EXPECT_FALSE(board->onTouchBegan(t));
    EXPECT_EQ(board->getSelectedDice(), nullptr);
}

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
    board->onTouchEnded(t);
    frames(0.4f);
    for (int cell : {0, 1, 2, 3}) EXPECT_EQ(board->getDiceFromPosIndex(cell)->getMixAreaSpr()->opacity(), 0);
}

struct BestCase {
    int64_t best;
    bool tutorials;
};

class BoardTutorialTest : public BoardTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BoardTutorialTest, BalloonsOncePerColourAndTheDemonstrationOncePerRun) {
    const BestCase& c = GetParam();
    UserData::getInstance()->setSystemDataTable(UserData::kBestStage, c.best);
    Board* board = buildResumedBoard();
    board->generateDice(0, 3, 1);
    board->generateDice(5, 3, 1);
    board->generateDice(6, 1, 1);
    board->generateDice(7, 3, 1);
    board->generateDice(8, 1, 1);
    int shown = c.tutorials ? 1 : 0;
    EXPECT_EQ(countChildren(board, "texture/balloon/3.png"), shown);
    EXPECT_EQ(countChildren(board, "texture/balloon/1.png"), shown);
    EXPECT_EQ(countChildren(board, "texture/howto/finger.png"), shown);
    auto texts = labelTexts(board);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Poisoned"), shown);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Chain"), shown);
    EXPECT_EQ(texts.size(), static_cast<size_t>(2 * shown));
    frames(5.7f);
    EXPECT_EQ(countChildren(board, "texture/balloon/3.png"), 0) << "balloons go after 5.6 s";
    EXPECT_EQ(countChildren(board, "texture/howto/finger.png"), 0);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardTutorialTest,
                         ::testing::Values(BestCase{0, true}, BestCase{20, true}, BestCase{21, false},
                                           BestCase{500, false}));

TEST_F(BoardTest, FingerRunsFromTheFirstDieOfThePairToTheSecond) {
    Board* board = buildResumedBoard();
    board->generateDice(4, 0, 1);
    board->generateDice(20, 5, 1);
    board->generateDice(9, 0, 3);  // same colour, other pips: still a pair for the demonstration
    auto found = std::find_if(board->children().begin(), board->children().end(), [](eng::Node* n) {
        auto* s = dynamic_cast<eng::Sprite*>(n);
        return s != nullptr && s->image() == "texture/howto/finger.png";
    });
    ASSERT_NE(found, board->children().end());
    eng::Node* finger = *found;
    EXPECT_EQ(finger->position(), TransUtils::diceIndexToWorldPos(4));
    frames(2.05f);
    EXPECT_NEAR(finger->position().x, TransUtils::diceIndexToWorldPos(9).x, 0.5f);
    EXPECT_NEAR(finger->position().y, TransUtils::diceIndexToWorldPos(9).y, 0.5f);
}

TEST_F(BoardTest, ResumedPairOfOneColourNeverShowsTheDemonstration) {
    Board* board = buildResumedBoard({{3, 0, 2}, {8, 0, 1}});
    EXPECT_FALSE(board->getIsNeedMixTutorial());
    board->generateDice(10, 4, 1);
    board->generateDice(11, 4, 1);
    EXPECT_EQ(countChildren(board, "texture/howto/finger.png"), 0);
    EXPECT_EQ(countChildren(board, "texture/balloon/0.png"), 0) << "saved colours show no balloon";
    EXPECT_EQ(countChildren(board, "texture/balloon/4.png"), 1);
}

TEST_F(BoardTest, ResumedBoardWithoutAPairShowsTheDemonstrationWhenOneComesUp) {
    Board* board = buildResumedBoard({{3, 0, 2}, {8, 2, 1}});
    EXPECT_TRUE(board->getIsNeedMixTutorial());
    EXPECT_EQ(countChildren(board, "texture/howto/finger.png"), 0);
    board->generateDice(10, 2, 1);
    EXPECT_EQ(countChildren(board, "texture/howto/finger.png"), 1);
    EXPECT_FALSE(board->getIsNeedMixTutorial());
}

TEST_F(BoardTest, DamagedSavedDiceAreKeptInRange) {
    Board* board = buildResumedBoard({{0, 1, 0}, {1, 2, -7}, {2, 3, 99}, {3, 17, 2}});
    EXPECT_EQ(board->getDiceFromPosIndex(0)->getDiceDotNum(), 1);
    EXPECT_EQ(board->getDiceFromPosIndex(1)->getDiceDotNum(), 1);
    EXPECT_EQ(board->getDiceFromPosIndex(2)->getDiceDotNum(), 7);
    DiceTower* odd = board->getDiceFromPosIndex(3);
    EXPECT_EQ(odd->getEdgeSpr()->tint(), eng::kBlack);
    EXPECT_FLOAT_EQ(odd->getAttackDelay(), 0.5f);
    addEnemy({600, 1800});
    board->update(1.0f);
    for (DiceTower* die : *board->getDices()) {
        while (die->getIsCanAttack()) die->attackEnemy(&enemies);
    }
    board->update(kFrame);
}

TEST_F(BoardTest, StepWaveStartAndGameOverReachEveryDie) {
    Board* board = buildResumedBoard({{0, 0, 1}, {1, 3, 1}});
    addEnemy({600, 1800});
    board->update(0.5f);
    for (DiceTower* die : *board->getDices()) EXPECT_FLOAT_EQ(die->getAttackTimer(), 0.5f);
    board->waveStart();
    for (DiceTower* die : *board->getDices()) EXPECT_FLOAT_EQ(die->getAttackTimer(), 0.0f);
    for (DiceTower* die : *board->getDices()) die->attackEnemy(&enemies);
    board->gameOverAction(0.7f);
    for (DiceTower* die : *board->getDices()) EXPECT_EQ(missilesPerDot(die), (std::vector<size_t>{0}));
}

}  // namespace
