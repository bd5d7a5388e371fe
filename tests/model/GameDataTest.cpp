/*
 * Checks that dataInit turns a used game state back into a fresh run, and that what should outlive
 * a run does. The state is a single shared instance, so changes made by one test would reach the
 * next if the fixture did not reset it in SetUp. The tests spoil the state, call dataInit again
 * and compare. Scene flags, counter objects and the record object must survive, while their
 * numbers and contents start over and the mute flag is read again from the store.
 */
#include <gtest/gtest.h>

#include "model/GameData.h"
#include "model/ShieldDataProbe.h"
#include "store/UserData.h"
#include "support/TempWritableDir.h"

namespace {

// Every test gets its own store, prepared as at launch, and a freshly re-initialised game state.
class GameDataTest : public testing::Test {
protected:
    void SetUp() override {
        // Both tables are prepared before dataInit, which reads the stored mute flag.
        UserData::getInstance()->generateSystemData();
        UserData::getInstance()->generateGameRecordDataTable();
        game = GameData::getInstance();
        // Cleared by hand, because dataInit leaves these two flags as they are.
        game->isHiddenStart = false;
        game->isSplash = false;
        game->dataInit();
    }

    // Moves every per-run field away from its new-run value.
    void dirty() {
        // A new field that dataInit resets belongs here too, with a value unlike its starting one;
        // otherwise the fresh-run test would pass without any reset.
        game->playState = PlayState::Options;
        game->waveEnemyCnt = 77;
        game->waveCleanCnt = 12;
        game->hitSoundCnt = 2;
        game->colorDotCnt = {1, 2, 3, 4, 5, 6};
        game->isWave = true;
        game->isWaveClear = true;
        game->isCountDot = true;
        game->gameSpeed = 12.0f;
        for (ShieldData* level : game->upgradeLevel) level->renewNum(9);
        game->stageNum->renewNum(42);
        game->coin->renewNum(-50);
        game->diceSpawnCnt->renewNum(31);
        game->isBossWave->renewNum(1);
        game->gameRecordData->inputDiceData(4, new DiceData(true, 2, 5));
        game->gameRecordData->inputProgressData(new ProgressData(8, 9, 10));
        (*game->gameRecordData->getUpgrade())[3] = 6;
    }

    // As a member it exists before SetUp first uses the store and lasts until the test is over.
    TempWritableDir dir;
    GameData* game = nullptr;
};

TEST_F(GameDataTest, SingleInstance) { EXPECT_EQ(GameData::getInstance(), GameData::getInstance()); }

TEST_F(GameDataTest, ReinitialisationGivesAFreshRun) {
    dirty();
    game->dataInit();

    EXPECT_EQ(game->playState, PlayState::Waiting);
    EXPECT_EQ(game->waveEnemyCnt, 0);
    EXPECT_EQ(game->waveCleanCnt, 0);
    EXPECT_EQ(game->hitSoundCnt, 0);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(game->colorDotCnt[c], 0) << c;
    EXPECT_FALSE(game->isWave);
    EXPECT_FALSE(game->isWaveClear);
    EXPECT_FALSE(game->isCountDot);
    EXPECT_EQ(game->gameSpeed, 1.0f);
    // Levels, stage and spawn count start at 1, coins at 0. The record's own progress starts at
    // stage 0 instead, as checked below.
    for (int c = 0; c < 6; ++c) EXPECT_EQ(game->upgradeLevel[c]->getNum(), 1) << c;
    EXPECT_EQ(game->stageNum->getNum(), 1);
    EXPECT_EQ(game->coin->getNum(), 0);
    EXPECT_EQ(game->diceSpawnCnt->getNum(), 1);
    EXPECT_EQ(game->isBossWave->getNum(), 0);

    GameRecordData* record = game->gameRecordData;
    for (int i = 0; i < 25; ++i) EXPECT_FALSE((*record->getDiceDatas())[i]->isExist) << i;
    for (int c = 0; c < 6; ++c) EXPECT_EQ((*record->getUpgrade())[c], 1) << c;
    EXPECT_EQ(record->getProgressData()->stageNum, 0);
    EXPECT_EQ(record->getProgressData()->coin, 0);
}

TEST_F(GameDataTest, ReinitialisationKeepsTheSceneFlags) {
    // The flags get opposite values and then swap, so resetting either to a constant, or mixing
    // them up, fails in one of the rounds.
    for (bool value : {true, false}) {
        game->isHiddenStart = value;
        game->isSplash = !value;
        game->dataInit();
        EXPECT_EQ(game->isHiddenStart, value);
        EXPECT_EQ(game->isSplash, !value);
    }
}

TEST_F(GameDataTest, ReinitialisationKeepsTheCountersItHandsOut) {
    // Other code may hold on to these pointers, so a reset has to change the numbers inside the
    // counters, not replace the objects.
    ShieldData* coin = game->coin;
    ShieldData* firstLevel = game->upgradeLevel[0];
    game->dataInit();
    EXPECT_EQ(game->coin, coin);
    EXPECT_EQ(game->upgradeLevel[0], firstLevel);
}

TEST_F(GameDataTest, ReinitialisationReloadsTheMuteFlag) {
    struct Case {
        int64_t stored;
        bool muted;
    };
    // Any stored value but zero mutes, -5 included. The flag is set to the wrong value before each
    // reset, so a case passes only if dataInit really reloads it.
    for (Case c : {Case{1, true}, Case{0, false}, Case{-5, true}, Case{0, false}}) {
        UserData::getInstance()->setSystemDataTable("BBAGGGG", c.stored);
        game->isMute = !c.muted;
        game->dataInit();
        EXPECT_EQ(game->isMute, c.muted) << c.stored;
    }
}

TEST_F(GameDataTest, ReinitialisationRepairsATamperedCounter) {
    game->coin->renewNum(300);
    // Writes the value behind the counter's own methods, after which isCanRenew reports false.
    ShieldDataProbe::pokeValue(*game->coin, 99999);
    ASSERT_FALSE(game->coin->isCanRenew());
    game->dataInit();
    EXPECT_EQ(game->coin->getNum(), 0);
    EXPECT_TRUE(game->coin->isCanRenew());
    // The repaired counter must also accept changes again: 0 + 25 = 25.
    game->coin->sumNum(25);
    EXPECT_EQ(game->coin->getNum(), 25);
}

TEST_F(GameDataTest, AResumedRecordReplacesTheOldOne) {
    auto* resumed = new GameRecordData();
    resumed->inputProgressData(new ProgressData(12, 340, 7));
    game->setGameRecordData(resumed);
    // The game keeps the very object it was given, not a copy.
    EXPECT_EQ(game->gameRecordData, resumed);
    EXPECT_EQ(game->gameRecordData->getProgressData()->stageNum, 12);

    // Re-initialisation empties the same record in place.
    game->dataInit();
    EXPECT_EQ(game->gameRecordData, resumed);
    EXPECT_EQ(game->gameRecordData->getProgressData()->stageNum, 0);
}

}  // namespace
