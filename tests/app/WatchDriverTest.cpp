// Watching through the driver, as a player does it: from the menu the leaderboard, its "Watch best
// run", the watch's speeds, pause and leave, all by taps. The player's store file is the same byte
// for byte after a launch that watched, and a launch that watched and then played is recorded in a
// log that verifies to the store it left; so too when the best run was played over two launches and
// the watch goes on into the second.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/runlog/RunLogReader.h"
#include "store/RunLogTable.h"
#include "store/UserData.h"
#include "support/CaseName.h"
#include "support/DriverRun.h"
#include "support/MidGameRun.h"

namespace {

constexpr Point kRankBtn{621, 160};
constexpr Point kWatchBest{360, 230};
constexpr Point kLeaderboardClose{1082, 1985};
constexpr Point kStart{621, 1878};
constexpr Point kSpawn{621, 435};
constexpr Point kWaveStart{1142, 435};
// The watch's controls.
constexpr Point kPause{140, 130};
constexpr Point kTwelve{822, 130};
constexpr Point kLeave{1102, 130};
constexpr const char* kSeed = "11";
// watching() has a watch open for longer than this, from its tap on "Watch best run" to leave.
constexpr double kWatchedSeconds = 5;

// A returning player on the menu whose best run's log the store keeps.
void plantPlayer(const std::string& dataDir, const std::string& bestLog) {
    eng::Director::get().reset();
    eng::Files::setWritableDir(dataDir + "/");
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    store->setSystemDataTable(UserData::kNewGame, 1);
    store->setSystemDataTable(UserData::kBestStage, 25);
    store->setSystemDataTable(UserData::kRateRate, 0);
    sqlite3* db = store->sqlistOpen();
    RunLogTable::append(db, {bestLog.begin(), bestLog.end()});
    RunLogTable::finishRun(db, true);
    store->sqlistClose(db);
}

// Opens the leaderboard, watches the best run at x12 for `seconds`, pauses, leaves and closes the
// leaderboard.
Script watching(double seconds) {
    Script s;
    s.t = 4.5;
    s.tap(kRankBtn);
    s.wait(0.5);
    s.tap(kWatchBest);
    s.wait(1);
    s.tap(kTwelve);
    s.wait(seconds);
    s.dump("watching.json");
    s.wait(0.5);
    s.tap(kPause);
    s.wait(0.5);
    s.dump("paused.json");
    s.wait(0.5);
    s.tap(kLeave);
    s.wait(0.5);
    s.dump("left.json");
    s.wait(0.5);
    s.tap(kLeaderboardClose);
    s.wait(0.5);
    return s;
}

std::string digestOf(const std::string& storeFile) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, UserData::storeDigest(db));
    sqlite3_close(db);
    return text;
}

struct BestRun {
    const char* name;
    int launches;
    // How long the watch plays at x12, and the launch of the run it shows then.
    double seconds;
    int launch;
};

class WatchDriverTest : public testing::TestWithParam<BestRun> {
protected:
    void SetUp() override {
        const RunResult r = GetParam().launches > 1
                                ? MidGameRun::recordOverLaunches(recorded, GetParam().launches)
                                : MidGameRun::record(recorded);
        ASSERT_EQ(r.status, 0) << r.err;
        plantPlayer(dir.file("data"), recorded.read(MidGameRun::kLogFile));
    }

    Script watchingIt() const { return watching(GetParam().seconds); }

    RunResult run(const Script& script, std::vector<std::string> extra = {}) {
        dir.write("script.txt", script.text);
        std::vector<std::string> args = {
            "--headless",        "--data",   dir.file("data"),      "--seed", kSeed, "--seconds",
            fmt(script.t + 0.5), "--script", dir.file("script.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        return runTalvex(args, dir.path());
    }

    std::string storeFile() const { return dir.file("data/UserData.sqlite"); }

    TempDir recorded;
    TempDir dir;
};

TEST_P(WatchDriverTest, TapsWatchTheBestRunAndLeaveTheStoreByteForByte) {
    const std::string before = dir.read("data/UserData.sqlite");
    ASSERT_FALSE(before.empty());
    const RunResult r = run(watchingIt());
    ASSERT_EQ(r.status, 0) << r.err;

    const Json watchingDump = parseOrFail(dir.read("watching.json"));
    EXPECT_EQ(watchingDump["scene"].string, "WatchScene");
    const Json& watch = watchingDump["watch"];
    EXPECT_EQ(watch["title"].string, "Best run");
    EXPECT_EQ(watch["message"].string, "");
    EXPECT_EQ(watch["speed"].number, 12);
    EXPECT_TRUE(watch["battle"].boolean) << "the replay did not reach its battle";
    EXPECT_GT(watch["frame"].number, 12 * 60) << "x12 played no faster than the run";
    EXPECT_GE(watch["wave"].number, 30) << "the replay is not the planted run's";
    EXPECT_EQ(watch["launch"].number, GetParam().launch);

    const Json paused = parseOrFail(dir.read("paused.json"));
    EXPECT_TRUE(paused["watch"]["paused"].boolean);

    const Json left = parseOrFail(dir.read("left.json"));
    EXPECT_EQ(left["scene"].string, "MenuScene");
    EXPECT_EQ(left.find("watch"), nullptr) << "a watch is still open";
    bool leaderboardUp = false;
    for (const Json& label : left["labels"].items) leaderboardUp |= label["text"].string == "Leaderboard";
    EXPECT_TRUE(leaderboardUp) << "leave did not return to the leaderboard";

    EXPECT_TRUE(dir.read("data/UserData.sqlite") == before) << "watching changed the player's store file";
}

TEST_P(WatchDriverTest, APlayersLogThatWatchedStillVerifiesToTheStoreItLeft) {
    Script s = watchingIt();
    // Then a new run: its start, three dice and a wave, each saved.
    s.tap(kStart);
    s.wait(3);
    for (int i = 0; i < 3; ++i) {
        s.tap(kSpawn);
        s.wait(0.3);
    }
    s.tap(kWaveStart);
    s.wait(20);
    const RunResult r = run(s, {"--record", dir.file("player.log")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(StoreFile(storeFile()).number("SELECT DATA FROM JINGUENMAN WHERE NAME='NEWGAMEMAN'"), 0)
        << "the new run did not start";

    // What the player did while watching is the watch's: none of it is in the player's log.
    eng::RunLog log;
    std::string why;
    ASSERT_TRUE(eng::RunLogReader::read(dir.read("player.log"), log, why)) << why;
    uint64_t frames = 0;
    for (const eng::LogRecord& record : log.sessions.at(0).records) {
        if (const auto* run = std::get_if<eng::FrameRun>(&record)) frames += run->frames;
        const auto* touch = std::get_if<eng::TouchInput>(&record);
        for (Point control : {kPause, kTwelve, kLeave}) {
            EXPECT_FALSE(touch != nullptr && touch->x == control.x && touch->y == control.y)
                << "a tap on the watch's controls is in the player's log";
        }
    }
    EXPECT_LE(frames, static_cast<uint64_t>((s.t + 0.5 - kWatchedSeconds) * 60))
        << "the frames of the watch are in the player's log";

    const RunResult verified = runTalvex({"--verify", dir.file("player.log")}, dir.path());
    ASSERT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.out.find("store " + digestOf(storeFile()) + "\n"), std::string::npos)
        << verified.out << " is not the store the run left";
}

INSTANTIATE_TEST_SUITE_P(BestRuns, WatchDriverTest,
                         testing::Values(BestRun{"one launch", 1, 3, 1}, BestRun{"two launches", 2, 7, 2}),
                         CaseName());

}  // namespace
