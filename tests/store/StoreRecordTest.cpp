/*
 * Saves runs and live counters through the store and reads them back, either through the store or
 * through stored(), which uses a second connection and so sees only committed data. That
 * difference lets the group tests tell a pending write from a finished one. makeRun builds the
 * same run again from the same seed, so a check needs only the seed of the save. The record
 * operations take their values from the GameData singleton, so a test sets those counters before
 * it calls them.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "store/StoreTestFixture.h"

namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// A run with something different in every column, negative and extreme values included.
GameRecordData* makeRun(int64_t seed) {
    auto* record = new GameRecordData();
    // Seed 5 gives stage 45, the number AFullSaveWritesTheSlotItIsGiven expects. Seeds must not be
    // negative, since kMax - seed would then overflow.
    record->inputProgressData(new ProgressData(seed + 40, -(seed + 250), kMax - seed));
    for (int i = 0; i < 25; ++i) {
        // With seed 0, cells 0, 3, 6 and so on are empty. Colours stay in 0 to 5 and levels in 1
        // to 7 until the overrides after the loop put cells 7 and 8 outside those ranges.
        const bool exist = (i + seed) % 3 != 0;
        record->inputDiceData(i, new DiceData(exist, static_cast<int32_t>((i + seed) % 6),
                                              static_cast<int32_t>(1 + (i * 5 + seed) % 7)));
    }
    (*record->getDiceDatas())[7]->colorType = std::numeric_limits<int32_t>::min();
    (*record->getDiceDatas())[8]->level = -3;
    *record->getUpgrade() = {seed + 1, 2, kMin, -1, 0, kMax};
    return record;
}

void expectSameRun(GameRecordData* a, GameRecordData* b) {
    EXPECT_EQ(a->getProgressData()->stageNum, b->getProgressData()->stageNum);
    EXPECT_EQ(a->getProgressData()->coin, b->getProgressData()->coin);
    EXPECT_EQ(a->getProgressData()->diceSpawnCnt, b->getProgressData()->diceSpawnCnt);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        const DiceData* x = (*a->getDiceDatas())[i];
        const DiceData* y = (*b->getDiceDatas())[i];
        EXPECT_EQ(x->isExist, y->isExist);
        // Empty cells keep whatever was written there last, too.
        EXPECT_EQ(x->colorType, y->colorType);
        EXPECT_EQ(x->level, y->level);
    }
    EXPECT_EQ(*a->getUpgrade(), *b->getUpgrade());
}

class StoreRecordTest : public StoreTest {
protected:
    // GameData is a singleton that outlives a test, so dataInit runs for each one before it sets
    // any counters.
    void SetUp() override {
        launch();
        GameData::getInstance()->dataInit();
    }
    // The store is a singleton too: a group left open here would take in the writes of the next
    // test.
    void TearDown() override { EXPECT_FALSE(store->isInBatch()); }

    void saveRun(int64_t seed) {
        GameRecordData* run = makeRun(seed);
        store->setGameRecrodData(0, run);
        delete run;
    }
    void expectStoredRun(int64_t seed) {
        GameRecordData* expected = makeRun(seed);
        GameRecordData* stored = store->getGameRecrodData(0);
        expectSameRun(stored, expected);
        delete expected;
        delete stored;
    }
    // The file of the store in use (a case may switch to a directory of its own).
    static std::string currentFile() { return eng::Files::writableDir() + "UserData.sqlite"; }
    // Makes every later update of one column fail, as a full disk or a damaged page would.
    void breakColumn(const std::string& column) {
        RawDb raw(currentFile());
        // The trigger fires whenever an update names the column, even if the value stays the same.
        // ABORT undoes the failing statement but leaves an open transaction open, so dropping the
        // other writes of a group is up to the store.
        raw.exec("CREATE TRIGGER broken BEFORE UPDATE OF " + column +
                 " ON GRDTBLE BEGIN SELECT RAISE(ABORT, 'broken column'); END;");
    }
    int64_t stored(const std::string& column) {
        RawDb raw(currentFile());
        return raw.value("select " + column + " from GRDTBLE where ID = 0");
    }

    GameData* game = GameData::getInstance();
};

TEST_F(StoreRecordTest, AFullSaveReadsBackIdentical) {
    // Each save overwrites the one before in slot 0. Over the three seeds every cell is empty
    // exactly once, so leftovers of the previous run would show.
    for (int64_t seed : {0, 1, 2}) {
        SCOPED_TRACE(seed);
        saveRun(seed);
        expectStoredRun(seed);
    }
}

TEST_F(StoreRecordTest, AFullSaveWritesTheSlotItIsGiven) {
    RawDb raw(dir.databaseFile());
    // Launch makes only slot 0, so slot 1 is added as a copy of it. The insert names no target
    // columns and fills them by position, so the list has to follow the table's order down to
    // LAST.
    raw.exec("INSERT INTO GRDTBLE SELECT 1, STAGE, COIN, SPAWNCNT" + [] {
        std::string cols;
        for (int i = 0; i < 25; ++i) {
            const std::string n = std::to_string(i);
            cols += ",DICE" + n + "EXIST,DICE" + n + "COLORTYPE,DICE" + n + "LEVEL";
        }
        for (int c = 0; c < 6; ++c) cols += ",UPGRADE" + std::to_string(c);
        return cols;
    }() + ",LAST FROM GRDTBLE WHERE ID = 0;");
    GameRecordData* run = makeRun(5);
    store->setGameRecrodData(1, run);
    delete run;
    EXPECT_EQ(raw.value("select STAGE from GRDTBLE where ID = 1"), 45);
    EXPECT_EQ(raw.value("select STAGE from GRDTBLE where ID = 0"), 1);
}

TEST_F(StoreRecordTest, AFailingStatementLeavesTheOldRecordIntact) {
    // The failure sits in the middle of the 84 columns: after progress and twelve cells.
    for (const char* column : {"DICE12LEVEL", "STAGE", "UPGRADE5"}) {
        SCOPED_TRACE(column);
        // A folder per column keeps the trigger of the previous case out of this one.
        TempWritableDir own;
        launch();
        saveRun(1);
        // Must follow the first save, which would otherwise fail as well and leave no run 1 to
        // find afterwards.
        breakColumn(column);
        saveRun(2);
        expectStoredRun(1);
    }
}

TEST_F(StoreRecordTest, CellWritesTouchOneCellOnly) {
    saveRun(0);
    const DiceData die(true, 4, 7);
    store->setGameRecrodDiceData(0, 11, &die);

    GameRecordData* expected = makeRun(0);
    // In makeRun(0) cell 11 has colour 5 and level 7, so the write shows in the colour, which
    // becomes 4.
    expected->inputDiceData(11, new DiceData(die));
    GameRecordData* stored = store->getGameRecrodData(0);
    expectSameRun(stored, expected);
    delete expected;
    delete stored;
}

TEST_F(StoreRecordTest, RecordOperationsStoreTheLiveCounters) {
    struct Case {
        const char* name;
        void (*write)(UserData*);
        std::vector<std::string> changed;
    };
    const Case cases[] = {
        {"progress", [](UserData* s) { s->progressDataRecord(0); }, {"STAGE", "COIN", "SPAWNCNT"}},
        {"coin", [](UserData* s) { s->coinDataRecord(0); }, {"COIN"}},
        {"spawn", [](UserData* s) { s->spawnCntRecord(0); }, {"SPAWNCNT"}},
        {"upgrade", [](UserData* s) { s->upgradeDataRecord(0, 4); }, {"UPGRADE4"}},
        {"upgrade direct", [](UserData* s) { s->setGameRecrodUpgradeData(0, 2); }, {"UPGRADE2"}},
    };
    // No case writes DICE0LEVEL, so it must stay put in all of them. The arrays live and fresh
    // hold one value per name in this order, so the three lists change together.
    const std::vector<std::string> watched = {"STAGE",    "COIN",     "SPAWNCNT",
                                              "UPGRADE2", "UPGRADE4", "DICE0LEVEL"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWritableDir own;
        launch();
        game->stageNum->initNum(31);
        game->coin->initNum(-1234);
        game->diceSpawnCnt->initNum(kMax);
        game->upgradeLevel[2]->initNum(8);
        game->upgradeLevel[4]->initNum(kMin);
        const int64_t live[] = {31, -1234, kMax, 8, kMin, 0};
        const int64_t fresh[] = {1, 0, 0, 0, 0, 0};

        c.write(store);
        for (size_t k = 0; k < watched.size(); ++k) {
            // In the coin case COIN must read -1234 while STAGE is still 1, although the live
            // stage is 31.
            const bool changed = std::find(c.changed.begin(), c.changed.end(), watched[k]) != c.changed.end();
            EXPECT_EQ(stored(watched[k]), changed ? live[k] : fresh[k]) << watched[k];
        }
    }
}

TEST_F(StoreRecordTest, AnUpgradeOfAColourOutsideTheSixWritesNothing) {
    RawDb raw(dir.databaseFile());
    const auto before = raw.snapshot();
    // Colours 0 to 5 have a column; 6 and -1 are the nearest values outside on either side.
    store->upgradeDataRecord(0, 6);
    store->upgradeDataRecord(0, -1);
    EXPECT_EQ(raw.snapshot(), before);
}

// --- grouped writes ---

TEST_F(StoreRecordTest, AGroupReachesTheFileOnlyWhenItEnds) {
    game->coin->initNum(90);
    game->diceSpawnCnt->initNum(4);
    const DiceData die(true, 3, 2);
    {
        // The constructor opens the group and the end of the scope commits it, so the file changes
        // at the closing brace.
        UserData::Transaction batch;
        store->setGameRecrodDiceData(0, 6, &die);
        store->coinDataRecord(0);
        store->spawnCntRecord(0);
        // The store's own reads see the group's writes ...
        GameRecordData* inside = store->getGameRecrodData(0);
        EXPECT_EQ(inside->getProgressData()->coin, 90);
        delete inside;
        // ... another connection does not yet.
        EXPECT_EQ(stored("COIN"), 0);
    }
    EXPECT_EQ(stored("COIN"), 90);
    EXPECT_EQ(stored("SPAWNCNT"), 4);
    EXPECT_EQ(stored("DICE6EXIST"), 1);
    EXPECT_EQ(stored("DICE6COLORTYPE"), 3);
}

TEST_F(StoreRecordTest, AFailedWriteDropsTheWholeGroup) {
    game->coin->initNum(90);
    game->diceSpawnCnt->initNum(4);
    // The third of the four writes fails. The cell and COIN before it succeed, and the setting
    // after it touches another table, yet all four must be dropped.
    breakColumn("SPAWNCNT");
    const DiceData die(true, 3, 2);
    {
        UserData::Transaction batch;
        store->setGameRecrodDiceData(0, 6, &die);
        store->coinDataRecord(0);
        store->spawnCntRecord(0);
        store->setSystemDataTable("QBESTSDDA", 12);
    }
    EXPECT_EQ(stored("COIN"), 0);
    EXPECT_EQ(stored("DICE6EXIST"), 0);
    EXPECT_EQ(store->getSystemData("QBESTSDDA"), 0);
    // The store works normally afterwards.
    store->coinDataRecord(0);
    EXPECT_EQ(stored("COIN"), 90);
}

TEST_F(StoreRecordTest, ARolledBackGroupLeavesNoTrace) {
    game->coin->initNum(55);
    {
        UserData::Transaction batch;
        store->coinDataRecord(0);
        // Ends the group at once; the destructor at the closing brace must then commit nothing.
        batch.rollback();
        EXPECT_FALSE(store->isInBatch());
    }
    EXPECT_EQ(stored("COIN"), 0);
}

TEST_F(StoreRecordTest, NestedGroupsCommitWithTheOutermost) {
    game->coin->initNum(70);
    game->stageNum->initNum(6);
    {
        UserData::Transaction outer;
        {
            UserData::Transaction inner;
            store->coinDataRecord(0);
        }
        // The end of inner commits nothing: the COIN update stays pending until outer ends.
        EXPECT_TRUE(store->isInBatch());
        EXPECT_EQ(stored("COIN"), 0);
        store->progressDataRecord(0);
    }
    EXPECT_EQ(stored("COIN"), 70);
    EXPECT_EQ(stored("STAGE"), 6);
}

TEST_F(StoreRecordTest, BatchCallsWithoutTheGuardReportTheOutcome) {
    game->coin->initNum(8);
    store->beginBatch();
    store->coinDataRecord(0);
    EXPECT_TRUE(store->commitBatch());
    EXPECT_EQ(stored("COIN"), 8);

    // The live coin is still 8, the value already stored, yet the next update fails, because the
    // trigger goes by the column named and not by a change of value. commitBatch reports that with
    // false.
    breakColumn("COIN");
    store->beginBatch();
    store->coinDataRecord(0);
    EXPECT_FALSE(store->commitBatch());
    EXPECT_FALSE(store->commitBatch());  // nothing left to end
}

}  // namespace
