// A store that cannot be opened or written: at launch the game stops with a clear message and a
// non-zero status (a folder where the file should be, a read-only data folder, a full disk); a file
// that refuses writes later is logged and survived, and what it held stays intact. Read-only files and
// folders are made with chattr +i, since the tests may run as root; a full disk is a tiny tmpfs. Cases
// that the machine cannot set up are skipped.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "StoreState.h"
#include "engine/base/Files.h"
#include "model/GameData.h"
#include "store/UserData.h"
#include "support/JsonReader.h"
#include "support/Subprocess.h"
#include "support/TinyDisk.h"

namespace {

namespace fs = std::filesystem;

bool shell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

// An immutable file or folder for as long as it lives.
class Immutable {
public:
    explicit Immutable(std::string path) : path(std::move(path)) {
        ok = shell("chattr +i '" + this->path + "'");
    }
    ~Immutable() {
        if (ok) shell("chattr -i '" + path + "'");
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool ok = false;

private:
    std::string path;
};

class UnwritableStoreTest : public testing::Test {
protected:
    void SetUp() override {
        data = dir.file("data");
        RunResult first =
            runTalvex({"--headless", "--data", data, "--seed", "2", "--seconds", "0.1"}, dir.path());
        ASSERT_EQ(first.status, 0) << first.err;
        // A run in progress, so the next launch resumes the battle.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(
                      db,
                      "update JINGUENMAN set DATA = 0 where ID = 3; update GRDTBLE set STAGE = 6, COIN = 500,"
                      " DICE4EXIST = 1, DICE4COLORTYPE = 1, DICE4LEVEL = 2 where ID = 0",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    std::string file() const { return data + "/UserData.sqlite"; }

    // A launch that buys a die right after the splash.
    RunResult launchAndBuy() {
        dir.write("buy.txt", "2.5 tap 621 435\n");
        return runTalvex({"--headless", "--data", data, "--seed", "2", "--seconds", "4", "--script",
                          dir.file("buy.txt"), "--dump", dir.file("d.json")},
                         dir.path(), 60);
    }

    TempDir dir;
    std::string data;
};

TEST_F(UnwritableStoreTest, AFolderInTheFilesPlaceStopsTheLaunchWithTheMessage) {
    fs::remove(file());
    fs::create_directories(file());
    RunResult r = launchAndBuy();
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1) << "a non-zero exit, not a crash";
    EXPECT_NE(r.err.find("Can't open database: "), std::string::npos) << r.err;
}

TEST_F(UnwritableStoreTest, AReadOnlyDataFolderStopsTheLaunchWithAMessage) {
    Immutable folder(data);
    if (!folder.ok) GTEST_SKIP() << "chattr +i is not available here";
    RunResult r = launchAndBuy();
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not writable"), std::string::npos) << r.err;
}

// Whether the disk has nothing left or a few KiB, less than the store's first write needs, the launch
// says the disk is full, not that the folder takes no file.
TEST_F(UnwritableStoreTest, AFullDiskStopsTheLaunchSayingSo) {
    for (const uintmax_t free : {uintmax_t{0}, uintmax_t{6 * 1024}}) {
        SCOPED_TRACE(std::to_string(free) + " bytes free");
        TinyDisk disk(dir.file("disk"), 64);
        if (!disk.ok) GTEST_SKIP() << "no tmpfs can be mounted here";
        fs::copy(file(), dir.file("disk/UserData.sqlite"));
        disk.fill(free);
        const std::string saved = data;
        data = dir.file("disk");
        RunResult r = launchAndBuy();
        data = saved;
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("the disk of the data folder " + dir.file("disk") + " is full"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(UnwritableStoreTest, AReadOnlyFileIsLoggedAndTheSavedRunPlaysOn) {
    const std::string before = StoreState::read(file());
    RunResult r;
    {
        Immutable locked(file());
        if (!locked.ok) GTEST_SKIP() << "chattr +i is not available here";
        r = launchAndBuy();
    }
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("SQL error: attempt to write a readonly database"), std::string::npos) << r.err;
    Json dump;
    std::string error;
    ASSERT_TRUE(JsonReader::parse(dir.read("d.json"), dump, error)) << error;
    EXPECT_EQ(dump["scene"].string, "GameScene");
    EXPECT_EQ(dump["game"]["stageNum"].number, 6);
    EXPECT_EQ(dump["board"].size(), 2u) << "the saved die and the one bought";
    EXPECT_EQ(StoreState::read(file()), before);
    // The player is told, and the dump says so too.
    EXPECT_TRUE(dump["store"]["saveFailing"].boolean);
    EXPECT_GT(dump["store"]["failedWrites"].number, 1);
    int notices = 0;
    for (const Json& label : dump["labels"].items)
        notices += label["text"].string == "Progress can't be saved";
    EXPECT_EQ(notices, 1) << "one notice on screen";
}

// The disk fills up in the middle of a run: every write fails whole, is logged, and the file keeps
// the last values that reached it; once there is room again the writes go through.
TEST(StoreOnAFullDisk, WritesFailWholeAndTheFileKeepsItsValues) {
    TempDir dir;
    TinyDisk disk(dir.file("disk"), 256);
    if (!disk.ok) GTEST_SKIP() << "no tmpfs can be mounted here";
    eng::Files::setWritableDir(dir.file("disk") + "/");
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    GameData* gd = GameData::getInstance();
    gd->dataInit();
    store->setSystemDataTable(UserData::kBestStage, 5);
    GameRecordData* saved = store->getGameRecrodData(0);
    saved->getProgressData()->stageNum = 8;
    store->setGameRecrodData(0, saved);
    const std::string before = StoreState::read(dir.file("disk/UserData.sqlite"));

    disk.fill();
    EXPECT_FALSE(store->isSaveFailing());
    saved->getProgressData()->stageNum = 9;
    store->setGameRecrodData(0, saved);
    store->setSystemDataTable(UserData::kBestStage, 7);
    {
        UserData::Transaction batch;
        store->coinDataRecord(0);
        store->spawnCntRecord(0);
    }
    EXPECT_EQ(store->getSystemData(UserData::kBestStage), 5);
    EXPECT_EQ(StoreState::read(dir.file("disk/UserData.sqlite")), before);
    EXPECT_TRUE(store->isSaveFailing()) << "what the player is shown";

    disk.unfill();
    store->setSystemDataTable(UserData::kBestStage, 7);
    EXPECT_EQ(store->getSystemData(UserData::kBestStage), 7) << "writes work again once there is room";
    EXPECT_FALSE(store->isSaveFailing());
    delete saved;
}

// A first launch on a disk with room for the lock and little else: the store cannot be made, and
// the game stops with the message instead of opening a scene from reads that returned 0.
TEST(StoreOnAFullDisk, AStoreThatCannotBeMadeStopsTheFirstLaunch) {
    TempDir dir;
    TinyDisk disk(dir.file("disk"), 8);
    if (!disk.ok) GTEST_SKIP() << "no tmpfs can be mounted here";
    RunResult r = runTalvex({"--headless", "--data", dir.file("disk"), "--seed", "2", "--seconds", "3",
                             "--dump", dir.file("d.json")},
                            dir.path(), 60);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Can't open database: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("disk is full"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("d.json"))) << "no scene ran";
}

}  // namespace
