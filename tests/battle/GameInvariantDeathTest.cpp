// Broken invariants of the game stop a build with asserts at the fault, before they reach the saved
// run: a die off the board or of no colour, a saved die with pips outside 1..7, a record without its
// 25 cells, a play-state move the game never makes and a pip total below zero.
// The Debug build of the sanitizer suite runs these; builds without asserts skip them.
#include <functional>

#include "BoardFixture.h"
#include "support/CaseName.h"

namespace {

struct BrokenCase {
    const char* name;
    std::function<void(Board*)> breakIt;
    const char* message;  // the assert's text
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class GameInvariantDeathTest : public BoardFixture, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(GameInvariantDeathTest, StopsAtTheFault) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out of this build";
#else
    gd->isCountDot = true;
    Board* board = buildResumedBoard({{12, 2, 3}});
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetParam().breakIt(board), GetParam().message);
#endif
}

const BrokenCase kBroken[] = {
    {"a die past the last cell", [](Board* b) { b->generateDice(TransUtils::kCellCount, 0, 1); },
     "a die on a cell outside the board"},
    {"a die before the first cell", [](Board* b) { b->generateDice(-1, 0, 1); },
     "a die on a cell outside the board"},
    {"a die of a seventh colour", [](Board* b) { b->generateDice(3, TransUtils::kColorCount, 1); },
     "a die of a colour outside the six"},
    {"a saved die without pips", [](Board* b) { b->diceDataRecord(3, true, 1, 0); },
     "a saved die of no colour or with pips outside 1..7"},
    {"a saved die of eight pips", [](Board* b) { b->diceDataRecord(3, true, 1, DiceTower::kMaxDots + 1); },
     "a saved die of no colour or with pips outside 1..7"},
    {"a saved cell past the board",
     [](Board*) {
         DiceData empty(false, 0, 1);
         UserData::getInstance()->setGameRecrodDiceData(UserData::kRecordSlot, TransUtils::kCellCount,
                                                        &empty);
     },
     "a saved cell outside the board"},
    {"a record of 24 cells",
     [](Board*) {
         auto* cells = new std::vector<DiceData*>();
         for (int i = 0; i < TransUtils::kCellCount - 1; ++i) cells->push_back(new DiceData(false, 0, 1));
         GameData::getInstance()->gameRecordData->setDiceDatas(cells);
     },
     "a record holds the board's 25 cells"},
    {"a play state move from the end of a run back into it",
     [](Board*) {
         GameData* gd = GameData::getInstance();
         gd->changePlayState(PlayState::Over);
         gd->changePlayState(PlayState::Options);
     },
     "a play state move the game never makes"},
    {"a pip total that loses pips nobody added",
     [](Board*) {
         {
             eng::RefPtr<DiceTower> die(eng::create<DiceTower>(2, 3));
             GameData::getInstance()->colorDotCnt[2] = 0;
         }
         eng::ReleasePool::drain();
     },
     "a pip total below zero"},
};

INSTANTIATE_TEST_SUITE_P(Game, GameInvariantDeathTest, ::testing::ValuesIn(kBroken), CaseName());

}  // namespace
