// Whether the store's writes reach the file, as the game learns it: a lost write makes the store
// "failing" until one succeeds, the player is told once for each run of failures, and a store that
// cannot be made or read at launch is not taken for one that holds zeros.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "store/FaultyVfs.h"
#include "store/StoreTestFixture.h"

namespace {

class StoreHealthTest : public StoreTest {
protected:
    void SetUp() override {
        launch();
        store->setSystemDataTable(UserData::kMute, 0);  // whatever an earlier test left: healthy again
    }
};

TEST_F(StoreHealthTest, ARunOfFailedWritesIsToldOnceAndEndsWithAWriteThatSucceeds) {
    ASSERT_FALSE(store->isSaveFailing());
    const int64_t lostBefore = store->getFailedWrites();
    EXPECT_FALSE(store->takeSaveNotice()) << "nothing to tell while saves work";
    {
        FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
        store->setSystemDataTable(UserData::kMute, 1);
        EXPECT_TRUE(store->isSaveFailing());
        EXPECT_TRUE(store->takeSaveNotice());
        EXPECT_FALSE(store->takeSaveNotice()) << "once per run of failures";
        {
            UserData::Transaction batch;
            store->coinDataRecord(0);
            store->spawnCntRecord(0);
        }
        store->setSystemDataTable(UserData::kNightMode, 1);
        EXPECT_FALSE(store->takeSaveNotice()) << "the same run of failures";
        EXPECT_EQ(store->getFailedWrites(), lostBefore + 3);
    }
    store->setSystemDataTable(UserData::kMute, 1);
    EXPECT_FALSE(store->isSaveFailing()) << "a write that reached the file ends the run";
    EXPECT_EQ(store->getSystemData(UserData::kMute), 1);
    {
        FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
        store->upgradeDataRecord(0, 2);
        EXPECT_TRUE(store->takeSaveNotice()) << "a new run of failures is told again";
    }
}

// The browser keeps the folder after each commit: a save it lost is failing however well the next
// commits reach the file in memory, and failed writes during it belong to the same run.
TEST_F(StoreHealthTest, ASaveTheKeeperLostFailsUntilItKeepsOne) {
    const int64_t lostBefore = store->getFailedWrites();
    store->keptOutcome(true);
    EXPECT_FALSE(store->isSaveFailing());
    store->keptOutcome(false);
    EXPECT_TRUE(store->isSaveFailing());
    EXPECT_TRUE(store->takeSaveNotice());
    store->setSystemDataTable(UserData::kMute, 1);
    EXPECT_TRUE(store->isSaveFailing()) << "the commit reached the file, not the keeper";
    {
        FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
        store->setSystemDataTable(UserData::kNightMode, 1);
    }
    store->setSystemDataTable(UserData::kNightMode, 0);
    store->keptOutcome(false);
    EXPECT_FALSE(store->takeSaveNotice()) << "the same run of failures";
    EXPECT_EQ(store->getFailedWrites(), lostBefore + 3);
    store->keptOutcome(true);
    EXPECT_FALSE(store->isSaveFailing());
    store->keptOutcome(false);
    EXPECT_TRUE(store->takeSaveNotice()) << "a new run of failures is told again";
    store->keptOutcome(true);
}

// Every launch after the first tries inserts of rows that exist; those failures lose nothing.
TEST_F(StoreHealthTest, TheLaunchsExpectedFailuresAreNoLostWrite) {
    const int64_t lostBefore = store->getFailedWrites();
    launch();
    EXPECT_FALSE(store->isSaveFailing());
    EXPECT_EQ(store->getFailedWrites(), lostBefore);
    std::string why;
    EXPECT_TRUE(store->isReady(why)) << why;
}

// Another connection (a backup tool, the sqlite3 shell) holds the file for a moment: the read waits
// for it instead of answering 0, which for "NEWGAMEMAN" would resume a run that was never saved.
TEST_F(StoreHealthTest, AFileLockedForAMomentIsWaitedForNotReadAsZero) {
    ASSERT_EQ(store->getSystemData(UserData::kNewGame), 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.databaseFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    const int64_t newGame = store->getSystemData(UserData::kNewGame);
    store->setSystemDataTable(UserData::kBestStage, 9);
    release.join();
    EXPECT_EQ(newGame, 1);
    EXPECT_EQ(store->getSystemData(UserData::kBestStage), 9) << "the write waited too";
    EXPECT_FALSE(store->isSaveFailing());
}

// A disk with no room for a new store (every write fails): the launch must not go on as if the
// reads of the missing tables were the store's values.
TEST(StoreHealth, AStoreThatCannotBeMadeIsNotReady) {
    TempWritableDir fresh;
    UserData* store = UserData::getInstance();
    FaultyVfs vfs(FaultyVfs::Mode::Fail, 0);
    store->generateSystemData();
    store->generateGameRecordDataTable();
    std::string why;
    EXPECT_FALSE(store->isReady(why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
