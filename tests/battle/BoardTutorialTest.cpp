// The element balloons and the merge demonstration: for whom, how often, and where the finger runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BoardFixture.h"
#include "support/CaseName.h"

namespace {

using BoardTest = BoardFixture;

// The best wave reached so far decides whether tutorials are shown at all.
struct BestCase {
    int64_t best;
    bool tutorials;
};

void PrintTo(const BestCase& c, std::ostream* os) {
    *os << "best wave " << c.best << (c.tutorials ? ", tutorials" : ", no tutorials");
}

class BoardTutorialTest : public BoardTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BoardTutorialTest, BalloonsOncePerColourAndTheDemonstrationOncePerRun) {
    const BestCase& c = GetParam();
    // Stored before the board exists, so the board finds it both when it is built and when dice
    // are added.
    UserData::getInstance()->setSystemDataTable(UserData::kBestStage, c.best);
    Board* board = buildResumedBoard();
    board->generateDice(0, 3, 1);
    // The second die of colour 3 makes the first pair and starts the demonstration. The dice that
    // follow form more pairs and repeat both colours, yet must add neither a finger nor a balloon.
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
    // The total rules out further labels: two with tutorials, one for each colour placed, and none
    // without.
    EXPECT_EQ(texts.size(), static_cast<size_t>(2 * shown));
    frames(5.7f);
    EXPECT_EQ(countChildren(board, "texture/balloon/3.png"), 0) << "balloons go after 5.6 s";
    EXPECT_EQ(countChildren(board, "texture/howto/finger.png"), 0);
}

// A best wave of 20 still gets the tutorials and 21 does not.
INSTANTIATE_TEST_SUITE_P(Board, BoardTutorialTest,
                         ::testing::Values(BestCase{0, true}, BestCase{20, true}, BestCase{21, false},
                                           BestCase{500, false}),
                         CaseName());

// The die on cell 20 comes between the two of colour 0, so the finger has to pick its partner by
// colour and not simply take the latest two dice.
TEST_F(BoardTest, FingerRunsFromTheFirstDieOfThePairToTheSecond) {
    Board* board = buildResumedBoard();
    board->generateDice(4, 0, 1);
    board->generateDice(20, 5, 1);
    board->generateDice(9, 0, 3);  // same colour, other pips: still a pair for the demonstration
    std::vector<eng::Sprite*> fingers = spritesOf(board, "texture/howto/finger.png");
    ASSERT_EQ(fingers.size(), 1u);
    eng::Node* finger = fingers[0];
    EXPECT_EQ(finger->position(), TransUtils::diceIndexToWorldPos(4));
    // By now the finger has covered the whole way; half a unit of tolerance allows for the frame
    // steps.
    frames(2.05f);
    EXPECT_NEAR(finger->position().x, TransUtils::diceIndexToWorldPos(9).x, 0.5f);
    EXPECT_NEAR(finger->position().y, TransUtils::diceIndexToWorldPos(9).y, 0.5f);
}

// The saved dice already share a colour, so the player is taken to know merging, and the later
// pair of colour 4 brings no finger. Balloons are tracked apart from this: colour 4 is new to the
// board and still gets one.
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
    // The new die pairs with the saved one on cell 8. Showing the demonstration also clears the
    // flag, which keeps it from running again.
    board->generateDice(10, 2, 1);
    EXPECT_EQ(countChildren(board, "texture/howto/finger.png"), 1);
    EXPECT_FALSE(board->getIsNeedMixTutorial());
}

}  // namespace
