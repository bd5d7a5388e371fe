// The achievement rules: wave thresholds, each unlock its own call in index order, and 20 dice of one
// colour on a real board.

#include <gmock/gmock.h>

#include "BridgeFixture.h"
#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "bridge/UpjuckCheck.h"

namespace {

class UpjuckCheckTest : public BridgeFixture {
protected:
    // A board holding exactly the given dice (colour per die); `ignored` of them merged away.
    Board* boardWith(const std::vector<int>& colours, int ignored = 0) {
        auto* board = eng::create<Board>();
        scene->addChild(board);
        // Emptied so that colourCounts() sees only the dice added below.
        board->getDices()->clear();
        for (size_t i = 0; i < colours.size(); ++i) {
            auto* die = eng::create<DiceTower>(colours[i], 1);
            board->addChild(die);
            // A merged die stays in the board's list with its flag set, so the counting has to
            // skip it: 20 blue with 2 ignored count as 18 and unlock nothing.
            if (static_cast<int>(i) < ignored) die->setIsIgnore(true);
            board->getDices()->push_back(die);
        }
        return board;
    }
};

struct StageCase {
    int stage;
    std::vector<int> unlocked;
};

// Reaching a threshold is enough: 9 unlocks nothing, 10 unlocks index 0. Lower thresholds are sent
// along with the highest one, so stage 100 sends 0, 1 and 2.
TEST_F(UpjuckCheckTest, WaveAchievementsUnlockPastTheirThresholds) {
    const std::vector<StageCase> cases = {
        {0, {}},
        {9, {}},
        {10, {0}},
        {49, {0}},
        {50, {0, 1}},
        {99, {0, 1}},
        {100, {0, 1, 2}},
        {120, {0, 1, 2}},
        {199, {0, 1, 2}},
        {200, {0, 1, 2, 3}},
        {7682, {0, 1, 2, 3}},
        {-5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        Communicator::clearCalls();
        UpjuckCheck::scoreUpjuckCheck(c.stage);
        EXPECT_EQ(unlockedIds(), ids(c.unlocked));
        // Compares all recorded calls, so an extra call of another kind fails too.
        EXPECT_EQ(Communicator::calls().size(), c.unlocked.size());
    }
}

struct DiceCase {
    const char* name;
    std::vector<int> colours;
    int ignored;
    std::vector<int> unlocked;
};

// Parentheses pick the count-and-value constructor; braces would read the two numbers as elements.
std::vector<int> many(int colour, int n) { return std::vector<int>(static_cast<size_t>(n), colour); }

std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The expected index is 4 + colour: blue is 2 and gives 6, grey is 5 and gives 9. In "12 and 13"
// the board holds 25 dice, but no single colour reaches 20.
TEST_F(UpjuckCheckTest, TwentyDiceOfOneColourUnlockThatColour) {
    const std::vector<DiceCase> cases = {
        {"empty board", {}, 0, {}},
        {"19 blue", many(2, 19), 0, {}},
        {"20 blue", many(2, 20), 0, {6}},
        {"25 blue", many(2, 25), 0, {6}},
        {"20 red", many(0, 20), 0, {4}},
        {"20 grey among others", join(many(1, 3), many(5, 20)), 0, {9}},
        {"12 and 13", join(many(0, 12), many(3, 13)), 0, {}},
        {"20 blue, two merged away", many(2, 20), 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Board* board = boardWith(c.colours, c.ignored);
        Communicator::clearCalls();
        UpjuckCheck::diceUpjuckCheck(board->colourCounts());
        EXPECT_EQ(unlockedIds(), ids(c.unlocked));
        // Takes the board out of the scene so that boards do not pile up over the cases.
        board->removeFromParent();
    }
}

TEST_F(UpjuckCheckTest, TheDiceAchievementIsSentAgainOnEveryCheck) {
    Board* board = boardWith(many(4, 20));
    UpjuckCheck::diceUpjuckCheck(board->colourCounts());
    UpjuckCheck::diceUpjuckCheck(board->colourCounts());
    // The check keeps no memory of earlier unlocks, so black, colour 4, is sent twice as index 8.
    EXPECT_EQ(unlockedIds(), ids({8, 8}));
}

TEST_F(UpjuckCheckTest, OneCheckUnlocksOnlyTheFirstFullColour) {
    // Zero for the colours not set below. Colour 2 wins over the fuller colour 4 because the lower
    // index is taken first.
    UpjuckCheck::ColourCounts counts{};
    counts[2] = 20;
    counts[4] = 25;
    UpjuckCheck::diceUpjuckCheck(counts);
    EXPECT_EQ(unlockedIds(), ids({6}));
}

}  // namespace
