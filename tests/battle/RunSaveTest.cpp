// A run saved to the real store file and resumed at the next launch: after cleared waves, when the
// application is closed in the middle of a wave or in the moment right after a clear, after the extra
// chance, and from stored rows that a faulty or missing save left behind.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "GameSceneFixture.h"

namespace {

class RunSaveTest : public GameSceneFixture {
protected:
    // Runs SQL on the store file directly, as another build of the game would have written it.
    void execOnFile(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    struct Snapshot {
        int64_t stage, coin, spawnCnt;
        std::vector<int64_t> upgrade;
        std::vector<Cell> board;
    };
    Snapshot live() const {
        Snapshot s{gd->stageNum->getNum(), gd->coin->getNum(), gd->diceSpawnCnt->getNum(), {}, liveBoard()};
        for (auto* level : gd->upgradeLevel) s.upgrade.push_back(level->getNum());
        return s;
    }
    static void expectSame(const Snapshot& a, const Snapshot& b) {
        EXPECT_EQ(a.stage, b.stage);
        EXPECT_EQ(a.coin, b.coin);
        EXPECT_EQ(a.spawnCnt, b.spawnCnt);
        EXPECT_EQ(a.upgrade, b.upgrade);
        EXPECT_EQ(a.board, b.board);
    }

    // Buys a die through the HUD's spawn path: the board places it, the coins are charged.
    bool buyDie() {
        const int64_t cost = TransUtils::spawnCostBySpawnCnt(gd->diceSpawnCnt->getNum());
        if (gd->coin->getNum() < cost || !game->getBoard()->spawnDice()) return false;
        gd->coin->sumNum(-cost);
        gd->diceSpawnCnt->sumNum(1);
        if (!gd->isWave) {
            store()->coinDataRecord(UserData::kRecordSlot);
            store()->spawnCntRecord(UserData::kRecordSlot);
        }
        return true;
    }
};

TEST_F(RunSaveTest, ARunResumesWhereItWasSavedAfterItsLastClearedWave) {
    startGame();
    gd->coin->renewNum(500);
    for (int wave = 0; wave < 3; ++wave) {
        ASSERT_TRUE(winWave());
        frames(0.7f);
        ASSERT_TRUE(buyDie());
    }
    gd->upgradeLevel[2]->renewNum(4);
    store()->upgradeDataRecord(UserData::kRecordSlot, 2);
    const Snapshot before = live();
    ASSERT_EQ(before.stage, 4);
    ASSERT_EQ(game->getBoard()->getDices()->size(), 4u);

    relaunch();
    EXPECT_EQ(runningLayerName(), "GameScene");
    expectSame(live(), before);
    EXPECT_FALSE(gd->isWave);
    EXPECT_EQ(gd->playState, PlayState::Playing);
    ASSERT_TRUE(winWave()) << "the resumed run plays on";
    EXPECT_EQ(gd->stageNum->getNum(), 5);
}

TEST_F(RunSaveTest, ClosingInTheMiddleOfAWaveResumesTheStateBeforeThatWave) {
    startGame();
    gd->coin->renewNum(300);
    ASSERT_TRUE(winWave());
    frames(0.7f);
    ASSERT_TRUE(buyDie());
    const Snapshot before = live();

    game->stageStart();
    ASSERT_TRUE(runUntil([this] { return !enemies().empty(); }));
    enemies().front()->demaged(1000, false);
    frames(0.1f);
    ASSERT_GT(gd->coin->getNum(), before.coin);
    ASSERT_TRUE(buyDie());  // during the wave: nothing is stored
    gd->upgradeLevel[0]->renewNum(3);

    relaunch();
    expectSame(live(), before);
}

TEST_F(RunSaveTest, ClosingRightAfterAClearKeepsTheClearedWaveWithItsOwnBoardAndUpgrades) {
    startGame();
    gd->coin->renewNum(300);
    ASSERT_TRUE(winWave());
    frames(0.7f);
    game->stageStart();
    ASSERT_TRUE(runUntil([this] { return !enemies().empty(); }));
    // Changes made during the wave reach the store only with the clear.
    ASSERT_TRUE(buyDie());
    ASSERT_TRUE(buyDie());
    gd->upgradeLevel[4]->renewNum(6);
    ASSERT_TRUE(runUntil([this] {
        for (Enemy* e : enemies()) e->demaged(e->getHp() + 1, false);
        return !gd->isWave;
    }));
    ASSERT_TRUE(gd->isWaveClear);
    const Snapshot cleared = live();
    ASSERT_EQ(cleared.stage, 3);

    frames(0.2f);  // closed inside the 0.6 s after the clear
    relaunch();
    expectSame(live(), cleared);
}

TEST_F(RunSaveTest, TheExtraChanceOfANewRunNeverResumesAnEarlierRunsRow) {
    // An earlier run went far; its row keeps its wave, coins and upgrades after its game over.
    execOnFile(
        "update GRDTBLE set STAGE = 80, COIN = 9000, SPAWNCNT = 30, UPGRADE0 = 12, UPGRADE1 = 12,"
        " UPGRADE2 = 12, UPGRADE3 = 12, UPGRADE4 = 12, UPGRADE5 = 12 where ID = 0;");
    startGame();
    ASSERT_EQ(gd->stageNum->getNum(), 1);
    ASSERT_TRUE(loseWave());
    answerOffer(kOneMoreBtn);
    frames(1.6f);
    const Snapshot taken = live();

    relaunch();
    expectSame(live(), taken);
    EXPECT_EQ(gd->stageNum->getNum(), 1);
}

TEST_F(RunSaveTest, ADamagedStoredBoardResumesWithPlayableDice) {
    execOnFile(
        "update JINGUENMAN set DATA = 0 where ID = 3;"  // a run is in progress
        "update GRDTBLE set STAGE = 4, COIN = 50, SPAWNCNT = 3,"
        " DICE7EXIST = 1, DICE7COLORTYPE = 2, DICE7LEVEL = 0,"
        " DICE8EXIST = 1, DICE8COLORTYPE = 0, DICE8LEVEL = -3,"
        " DICE9EXIST = 1, DICE9COLORTYPE = 3, DICE9LEVEL = 4,"
        " UPGRADE0 = 2, UPGRADE1 = 1, UPGRADE2 = 1, UPGRADE3 = 1, UPGRADE4 = 1, UPGRADE5 = 1"
        " where ID = 0;");
    startGame();
    ASSERT_NE(game->getBoard(), nullptr);
    const std::vector<Cell> board = liveBoard();
    EXPECT_EQ(board[7], (Cell{true, 2, 1}));
    EXPECT_EQ(board[8], (Cell{true, 0, 1}));
    EXPECT_EQ(board[9], (Cell{true, 3, 4}));
    EXPECT_EQ(gd->stageNum->getNum(), 4);
    EXPECT_EQ(gd->upgradeLevel[0]->getNum(), 2);

    // The dice shoot and the wave can be won; the next save writes sound pip counts.
    gd->gameSpeed = 4.0f;
    game->stageStart();
    ASSERT_TRUE(runUntil([this] { return !gd->isWave; }, 60));
    EXPECT_EQ(gd->stageNum->getNum(), 5) << "the wave was won";
    frames(0.7f);
    std::unique_ptr<GameRecordData> saved(store()->getGameRecrodData(UserData::kRecordSlot));
    EXPECT_EQ((*saved->getDiceDatas())[7]->level, 1);
    EXPECT_EQ((*saved->getDiceDatas())[8]->level, 1);
}

TEST_F(RunSaveTest, ASlotThatWasNeverWrittenResumesWithStartingLevels) {
    // A run in progress over the initial row: wave 1 and zeros everywhere else.
    store()->setSystemDataTable(UserData::kNewGame, 0);
    startGame();
    for (auto* level : gd->upgradeLevel) EXPECT_EQ(level->getNum(), 1);
    EXPECT_EQ(gd->diceSpawnCnt->getNum(), 1);
    EXPECT_EQ(gd->stageNum->getNum(), 1);
    EXPECT_EQ(TransUtils::spawnCostBySpawnCnt(gd->diceSpawnCnt->getNum()), 10) << "dice are not free";
}

}  // namespace
