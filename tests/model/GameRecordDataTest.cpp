/*
 * Exercises the record that holds one run in memory: 25 die cells, six upgrade levels and a
 * progress block. One helper asserts the empty state, which the tests reach by construction, by
 * reset, or by offering dice for cells that do not exist. The parts are handed over as raw
 * pointers made with new and the tests do not delete them afterwards.
 */
#include <gtest/gtest.h>

#include "model/GameRecordData.h"

namespace {

// ASSERT failures return from this helper alone, not from the calling test, so the callers make it
// their last step.
void expectInitial(GameRecordData& record) {
    ASSERT_NE(record.getDiceDatas(), nullptr);
    ASSERT_EQ(record.getDiceDatas()->size(), 25u);
    for (int i = 0; i < 25; ++i) {
        const DiceData* cell = (*record.getDiceDatas())[i];
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->isExist) << i;
        // An empty cell is more than isExist being false: colour and level must also be back at 17
        // and 16, not at 0.
        EXPECT_EQ(cell->colorType, 17) << i;
        EXPECT_EQ(cell->level, 16) << i;
    }
    ASSERT_NE(record.getUpgrade(), nullptr);
    EXPECT_EQ(*record.getUpgrade(), std::vector<int64_t>(6, 1));
    ASSERT_NE(record.getProgressData(), nullptr);
    EXPECT_EQ(record.getProgressData()->stageNum, 0);
    EXPECT_EQ(record.getProgressData()->coin, 0);
    EXPECT_EQ(record.getProgressData()->diceSpawnCnt, 0);
}

TEST(GameRecordData, ANewRecordIsEmpty) {
    GameRecordData record;
    expectInitial(record);
}

TEST(GameRecordData, InputReplacesOneCellOnly) {
    GameRecordData record;
    auto* die = new DiceData(true, 4, 6);
    record.inputDiceData(24, die);
    EXPECT_EQ((*record.getDiceDatas())[24], die);
    for (int i = 0; i < 24; ++i) EXPECT_FALSE((*record.getDiceDatas())[i]->isExist) << i;
}

TEST(GameRecordData, InputOutsideTheBoardChangesNothing) {
    GameRecordData record;
    // -1 and 25 are the nearest indices on either side of 0..24, so a bounds check that is off by
    // one at either end shows up here.
    for (int cell : {-1, 25, 1000}) record.inputDiceData(cell, new DiceData(true, 1, 1));
    expectInitial(record);
}

TEST(GameRecordData, DataInitEmptiesAFilledRecord) {
    GameRecordData record;
    record.inputDiceData(0, new DiceData(true, 2, 3));
    record.inputProgressData(new ProgressData(5, 6, 7));
    // With a die, the progress and the upgrades all changed, dataInit has to restore every part
    // that expectInitial looks at.
    record.setUpgrade(new std::vector<int64_t>{3, 3, 3, 3, 3, 3});
    record.dataInit();
    expectInitial(record);
}

TEST(GameRecordData, SettersTakeTheGivenParts) {
    GameRecordData record;
    auto* progress = new ProgressData(1, 2, 3);
    record.setProgressData(progress);
    EXPECT_EQ(record.getProgressData(), progress);
    // Setting the part it already holds must keep it alive.
    record.setProgressData(progress);
    EXPECT_EQ(record.getProgressData()->coin, 2);

    auto* cells = new std::vector<DiceData*>();
    for (int i = 0; i < 25; ++i) cells->push_back(new DiceData(true, i % 6, 1 + i % 7));
    record.setDiceDatas(cells);
    EXPECT_EQ(record.getDiceDatas(), cells);
    // Cell 13 was built with colour 13 % 6 = 1.
    EXPECT_EQ((*record.getDiceDatas())[13]->colorType, 1);
}

}  // namespace
