// What the board writes to the saved run in the store file: every change between waves at once (a
// spawn, and both cells of a merge, even on cells the last full save had filled), nothing during a
// wave, and nothing back when it places the dice it restored from the store.
#include <gtest/gtest.h>

#include "battle/BoardFixture.h"
#include "model/GameRecordData.h"

namespace {

class BoardRecordTest : public BoardFixture {
protected:
    // A full board as the last full save left it, in memory and in the file: cells 12 and 13 hold an
    // equal pair (red, one pip), the others dice that match nothing near them.
    Board* buildFullSavedBoard() {
        std::vector<SavedDie> saved;
        for (int cell = 0; cell < 25; ++cell) {
            bool pair = cell == 12 || cell == 13;
            saved.push_back({cell, pair ? 0 : 1 + cell % 5, pair ? 1 : 2 + cell % 5});
        }
        for (const SavedDie& d : saved) {
            gd->gameRecordData->inputDiceData(d.cell, new DiceData(true, d.colour, d.pips));
        }
        UserData::getInstance()->setGameRecrodData(UserData::kRecordSlot, gd->gameRecordData);
        return buildResumedBoard();
    }

    static void expectStored(const DiceData& stored, const DiceTower* die) {
        EXPECT_TRUE(stored.isExist);
        EXPECT_EQ(stored.colorType, die->getColorIndex());
        EXPECT_EQ(stored.level, die->getDiceDotNum());
    }
};

TEST_F(BoardRecordTest, SpawnBetweenWavesIsStoredAtOnce) {
    Board* board = buildResumedBoard();
    gd->coin->initNum(10);
    ASSERT_TRUE(board->spawnDice());
    DiceTower* die = board->getDices()->front();
    expectStored(storedCell(die->getPosIndex()), die);
}

TEST_F(BoardRecordTest, MergeAndSpawnOnCellsTheLastSaveHadFilledAreStoredAtOnce) {
    Board* board = buildFullSavedBoard();
    drag(board, 12, {155, 0});
    ASSERT_EQ(board->getDices()->size(), 24u);
    EXPECT_FALSE(storedCell(12).isExist) << "the dragged die's cell is emptied in the store";
    DiceTower* merged = board->getDiceFromPosIndex(13);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getDiceDotNum(), 2);
    expectStored(storedCell(13), merged);

    // The die bought on the cell the merge emptied is paid for: it must survive closing the game.
    gd->coin->initNum(10);
    ASSERT_TRUE(board->spawnDice());
    DiceTower* bought = board->getDiceFromPosIndex(12);
    ASSERT_NE(bought, nullptr);
    expectStored(storedCell(12), bought);

    // What a later launch resumes from.
    GameRecordData* resumed = UserData::getInstance()->getGameRecrodData(UserData::kRecordSlot);
    for (int cell = 0; cell < 25; ++cell) {
        const DiceData* d = (*resumed->getDiceDatas())[static_cast<size_t>(cell)];
        const DiceTower* die = board->getDiceFromPosIndex(cell);
        ASSERT_NE(die, nullptr);
        EXPECT_TRUE(d->isExist);
        EXPECT_EQ(d->colorType, die->getColorIndex()) << "cell " << cell;
        EXPECT_EQ(d->level, die->getDiceDotNum()) << "cell " << cell;
    }
    delete resumed;
}

TEST_F(BoardRecordTest, MergeOfTwoSevensStoresTheSevenItMade) {
    Board* board = buildResumedBoard({{0, 2, 7}, {1, 2, 7}});
    drag(board, 0, {155, 0});
    DiceTower* merged = board->getDiceFromPosIndex(1);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(storedCell(1).level, 7);
    EXPECT_FALSE(storedCell(0).isExist);
}

TEST_F(BoardRecordTest, NothingIsStoredDuringAWave) {
    Board* board = buildFullSavedBoard();
    gd->isWave = true;
    drag(board, 12, {155, 0});
    gd->coin->initNum(10);
    ASSERT_TRUE(board->spawnDice());
    EXPECT_EQ(board->getDiceFromPosIndex(13)->getDiceDotNum(), 2);
    for (int cell : {12, 13}) {
        DiceData stored = storedCell(cell);
        EXPECT_TRUE(stored.isExist);
        EXPECT_EQ(stored.colorType, 0);
        EXPECT_EQ(stored.level, 1) << "cell " << cell << " keeps the last full save";
    }
}

TEST_F(BoardRecordTest, RestoredDiceAreNotWrittenBack) {
    // The snapshot in memory names a die the file does not have: placing it must not write it.
    Board* board = buildResumedBoard({{3, 4, 5}});
    ASSERT_NE(board->getDiceFromPosIndex(3), nullptr);
    EXPECT_FALSE(storedCell(3).isExist);
}

TEST_F(BoardRecordTest, NewRunDieIsStored) {
    Board* board = buildNewRunBoard();
    DiceTower* die = board->getDices()->front();
    expectStored(storedCell(die->getPosIndex()), die);
}

}  // namespace
