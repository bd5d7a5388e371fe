// The run log kept in the store: every write that changes the file carries the recorder's bytes in
// its own commit, so whatever cuts a save short (a failed write, a kill at any disk operation), the
// file's last checkpoint names exactly the store beside it. Logs move between the current, best and
// last finished slots when a run ends, and a file without the table has no log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <variant>

#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "engine/runlog/StepGrid.h"
#include "model/GameData.h"
#include "store/FaultyVfs.h"
#include "store/RunLogSource.h"
#include "store/StoreJournal.h"
#include "store/StoreTestFixture.h"

namespace {

// A recorder in miniature: a few frames before each save, a checkpoint on the digest the store
// hands over, and the checkpoint taken back when the save is lost.
class TestSource : public RunLogSource {
public:
    TestSource() {
        writer.startRun({"test", "cc", "", 1});
        writer.beginSession(0, 0, "start");
    }
    const std::vector<uint8_t>* sealForSave(uint64_t storeDigest) override {
        ++seals;
        writer.frames(eng::StepGrid::step(12), 6, 6);
        writer.checkpoint(1, storeDigest);
        return &writer.pending();
    }
    void saveEnded(bool committed) override {
        committed ? writer.saved() : writer.unseal();
        committed ? ++commits : ++losses;
    }
    eng::RunLogWriter writer;
    int seals = 0, commits = 0, losses = 0;
};

// The digest of the last checkpoint of a log, or 0 when the bytes are no log.
uint64_t lastCheckpoint(const std::string& bytes) {
    eng::RunLog log;
    std::string why;
    if (!eng::RunLogReader::read(bytes, log, why)) return 0;
    return std::get<eng::Checkpoint>(log.sessions.back().records.back()).storeDigest;
}

uint64_t fileDigest(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const uint64_t digest = UserData::storeDigest(db);
    sqlite3_close(db);
    return digest;
}

class RunLogTableTest : public StoreTest {
protected:
    void SetUp() override {
        launch();
        store->setRunLogSource(&source);
    }
    void TearDown() override { store->setRunLogSource(nullptr); }
    TestSource source;
};

struct Operation {
    const char* name;
    std::function<void(UserData*)> run;
    int seals;
};

TEST_F(RunLogTableTest, WritesThatChangeTheFileCarryTheLogAndReadsDoNot) {
    const std::vector<Operation> cases = {
        {"a setting", [](UserData* s) { s->setSystemDataTable(UserData::kBestStage, 3); }, 1},
        {"the coins of the run", [](UserData* s) { s->coinDataRecord(UserData::kRecordSlot); }, 1},
        {"a batch of three writes",
         [](UserData* s) {
             UserData::Transaction batch;
             s->setSystemDataTable(UserData::kMute, 1);
             s->coinDataRecord(UserData::kRecordSlot);
             s->spawnCntRecord(UserData::kRecordSlot);
         },
         1},
        {"a read", [](UserData* s) { s->getSystemData(UserData::kBestStage); }, 0},
        {"a batch of reads",
         [](UserData* s) {
             UserData::Transaction batch;
             s->getSystemData(UserData::kMute);
             delete s->getGameRecrodData(UserData::kRecordSlot);
         },
         0},
        {"a batch rolled back",
         [](UserData* s) {
             UserData::Transaction batch;
             s->setSystemDataTable(UserData::kMute, 0);
             batch.rollback();
         },
         0},
    };
    for (const Operation& c : cases) {
        const int before = source.seals;
        GameData::getInstance()->coin->sumNum(5);
        c.run(store);
        EXPECT_EQ(source.seals - before, c.seals) << c.name;
        EXPECT_EQ(source.losses, 0) << c.name;
        EXPECT_TRUE(source.writer.pending().empty()) << c.name;
        const std::string log = store->readRunLog(RunLogTable::kCurrent);
        EXPECT_EQ(lastCheckpoint(log), fileDigest(dir.databaseFile())) << c.name;
    }
}

// Failing from each disk operation of a save on, in turn: a save that was lost leaves the file's
// log and store as they were, one that committed before the failure leaves both new, and the next
// save that works carries every frame the lost ones had.
TEST_F(RunLogTableTest, ALostSaveAppendsNothingAndTheNextOneCarriesItsFrames) {
    store->setSystemDataTable(UserData::kBestStage, 1);
    int operations = 0;
    {
        FaultyVfs count(FaultyVfs::Mode::Count, 0);
        store->setSystemDataTable(UserData::kBestStage, 2);
        operations = count.operations();
    }
    ASSERT_GT(operations, 2);
    int lost = 0;
    for (int at = 0; at < operations; ++at) {
        SCOPED_TRACE("failing from disk operation " + std::to_string(at));
        const std::string log = store->readRunLog(RunLogTable::kCurrent);
        const uint64_t stored = fileDigest(dir.databaseFile());
        {
            FaultyVfs vfs(FaultyVfs::Mode::Fail, at);
            store->setSystemDataTable(UserData::kBestStage, 10 + at);
        }
        const std::string now = store->readRunLog(RunLogTable::kCurrent);
        if (fileDigest(dir.databaseFile()) == stored) {
            ++lost;
            EXPECT_EQ(now, log);
        }
        EXPECT_EQ(lastCheckpoint(now), fileDigest(dir.databaseFile()));
    }
    EXPECT_GT(lost, 2);
    EXPECT_GT(source.losses, 0) << "no failure came after the log was sealed";
    store->setSystemDataTable(UserData::kBestStage, 3);
    EXPECT_FALSE(store->isSaveFailing());
    eng::RunLog log;
    std::string why;
    ASSERT_TRUE(eng::RunLogReader::read(store->readRunLog(RunLogTable::kCurrent), log, why)) << why;
    const auto& last = std::get<eng::Checkpoint>(log.sessions.at(0).records.back());
    EXPECT_EQ(last.frame, 6u * static_cast<uint64_t>(source.seals));
    EXPECT_EQ(last.storeDigest, fileDigest(dir.databaseFile()));
}

// Killed before each disk operation of a save in turn, the file is left with the old store and the
// old log or the new store and the new log, never one without the other.
TEST_F(RunLogTableTest, ASaveKilledAtAnyInstantLeavesALogThatNamesTheStoreBesideIt) {
    store->setSystemDataTable(UserData::kBestStage, 1);
    const uint64_t before = fileDigest(dir.databaseFile());
    bool finished = false;
    int oldOnes = 0, newOnes = 0;
    const std::string copy = dir.path() + "copy.sqlite";
    for (int at = 0; at < 200 && !finished; ++at) {
        SCOPED_TRACE("killed before disk operation " + std::to_string(at));
        std::remove(copy.c_str());
        {
            RawDb raw(dir.databaseFile());
            raw.exec("VACUUM INTO '" + copy + "'");
        }
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            eng::Files::setWritableDir(dir.path() + "kill/");
            std::filesystem::create_directories(dir.path() + "kill/");
            std::filesystem::copy_file(copy, dir.path() + "kill/UserData.sqlite",
                                       std::filesystem::copy_options::overwrite_existing);
            FaultyVfs vfs(FaultyVfs::Mode::Kill, at);
            store->setSystemDataTable(UserData::kBestStage, 2);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == 0;
        const std::string left = dir.path() + "kill/UserData.sqlite";
        // Opening the file rolls back what a kill left in its journal, as the next launch would.
        const uint64_t stored = fileDigest(left);
        sqlite3* db = nullptr;
        sqlite3_open(left.c_str(), &db);
        const std::string log = RunLogTable::read(db, RunLogTable::kCurrent);
        sqlite3_close(db);
        EXPECT_EQ(lastCheckpoint(log), stored);
        oldOnes += stored == before;
        newOnes += stored != before;
    }
    EXPECT_TRUE(finished) << "the save never ran to its end";
    EXPECT_GT(oldOnes, 2);
    EXPECT_GE(newOnes, 1);
}

TEST_F(RunLogTableTest, AnEndedRunKeepsItsLogAsLastAndBestAndTheNextStartsEmpty) {
    auto current = [&] { return store->readRunLog(RunLogTable::kCurrent); };
    store->setSystemDataTable(UserData::kBestStage, 1);
    const std::string firstRun = current();
    ASSERT_FALSE(firstRun.empty());
    ASSERT_TRUE(store->finishRunLog({}, true));
    EXPECT_EQ(store->readRunLog(RunLogTable::kBest), firstRun);
    EXPECT_EQ(store->readRunLog(RunLogTable::kLastFinished), firstRun);
    EXPECT_TRUE(current().empty());

    // A second run, not a best: the best stays, the last finished is the new one.
    TestSource second;
    store->setRunLogSource(&second);
    store->setSystemDataTable(UserData::kBestStage, 2);
    const std::string secondRun = current();
    ASSERT_TRUE(store->finishRunLog({}, false));
    EXPECT_EQ(store->readRunLog(RunLogTable::kBest), firstRun);
    EXPECT_EQ(store->readRunLog(RunLogTable::kLastFinished), secondRun);
    RawDb raw(dir.databaseFile());
    EXPECT_EQ(raw.rows("SELECT COUNT(DISTINCT slot) FROM RUNLOG").at(0).at(0), "2");

    // A run given up with no wave to keep leaves nothing behind.
    TestSource third;
    store->setRunLogSource(&third);
    store->setSystemDataTable(UserData::kBestStage, 3);
    ASSERT_TRUE(store->dropRunLog());
    EXPECT_TRUE(current().empty());
    EXPECT_EQ(store->readRunLog(RunLogTable::kLastFinished), secondRun);
}

TEST_F(StoreTest, AFileWithoutTheTableHasNoLogAndGetsOneWithItsFirstLoggedSave) {
    launch();
    EXPECT_TRUE(store->readRunLog(RunLogTable::kCurrent).empty());
    EXPECT_TRUE(store->readRunLog(RunLogTable::kBest).empty());
    EXPECT_TRUE(store->finishRunLog({}, true));
    {
        RawDb raw(dir.databaseFile());
        EXPECT_TRUE(raw.rows("SELECT name FROM sqlite_master WHERE name = 'RUNLOG'").empty());
    }
    TestSource source;
    store->setRunLogSource(&source);
    store->setSystemDataTable(UserData::kMute, 1);
    store->setRunLogSource(nullptr);
    EXPECT_EQ(lastCheckpoint(store->readRunLog(RunLogTable::kCurrent)), fileDigest(dir.databaseFile()));
}

}  // namespace
