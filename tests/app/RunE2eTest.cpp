// Whole runs of the real game through `talvex --headless`, driven only by scripted taps, drags and
// the back key: from the first launch through the menu into a new run, waves started with the start
// button and sped up with the fast button, dice bought and merged and upgrades bought between waves.
// The dump at the end must agree with what the store file holds, read here with SQLite itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/FreshRun.h"

namespace {

// One column of the stored run.
class StoredRun {
public:
    explicit StoredRun(const std::string& file) : store(file) {}

    bool isOpen() const { return store.isOpen(); }
    int64_t column(const std::string& name) const {
        return store.number("select " + name + " from GRDTBLE where ID = 0");
    }
    int64_t setting(int id) const {
        return store.number("select DATA from JINGUENMAN where ID = " + std::to_string(id));
    }

private:
    StoreFile store;
};

class RunE2e : public ::testing::Test {
protected:
    TempDir dir;
    FreshRun game;
};

TEST_F(RunE2e, ThirtyWavesPlayedThroughTheHudAndTheDumpAgreesWithTheStoredRun) {
    ASSERT_TRUE(game.findControls(dir));
    // Thirty waves and one more attempt, for a wave lost once and played again.
    constexpr int kAttempts = 31;
    double end = 0;
    const std::string script = game.strategy(kAttempts, end);
    RunResult r = game.run(dir, "run", script, end);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json dump = parseOrFail(dir.read("run.json"));
    const Json& game = dump["game"];

    ASSERT_EQ(dump["scene"].string, "GameScene");
    EXPECT_EQ(game["playState"].number, 1);
    EXPECT_FALSE(game["isWave"].boolean);
    EXPECT_FALSE(game["isWaveClear"].boolean);
    const int64_t stage = static_cast<int64_t>(game["stageNum"].number);
    EXPECT_GE(stage, 31) << "at least thirty waves cleared";

    StoredRun stored(dir.file("run-data") + "/UserData.sqlite");
    ASSERT_TRUE(stored.isOpen());
    EXPECT_EQ(stored.setting(3), 0) << "a run is in progress";
    EXPECT_EQ(stored.column("STAGE"), stage);
    EXPECT_EQ(stored.column("COIN"), static_cast<int64_t>(game["coin"].number));
    EXPECT_EQ(stored.column("SPAWNCNT"), static_cast<int64_t>(game["diceSpawnCnt"].number));
    ASSERT_EQ(game["upgradeLevel"].size(), 6u);
    int64_t upgraded = 0;
    for (int c = 0; c < 6; ++c) {
        const auto level = static_cast<int64_t>(game["upgradeLevel"][c].number);
        EXPECT_EQ(stored.column("UPGRADE" + std::to_string(c)), level) << "colour " << c;
        upgraded += level - 1;
    }
    EXPECT_GT(upgraded, 0) << "the strategy bought upgrades";

    std::vector<bool> seen(25, false);
    for (const Json& d : dump["board"].items) {
        const int cell = static_cast<int>(d["cell"].number);
        ASSERT_TRUE(cell >= 0 && cell < 25);
        seen[cell] = true;
        const std::string c = "DICE" + std::to_string(cell);
        EXPECT_EQ(stored.column(c + "EXIST"), 1) << "cell " << cell;
        EXPECT_EQ(stored.column(c + "COLORTYPE"), static_cast<int64_t>(d["color"].number)) << "cell " << cell;
        EXPECT_EQ(stored.column(c + "LEVEL"), static_cast<int64_t>(d["pips"].number)) << "cell " << cell;
    }
    EXPECT_GT(dump["board"].size(), 10u) << "the strategy bought dice";
    const auto& sounds = dump["sounds"].items;
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const Json& x) {
        return x["path"].string == "sound/mix.mp3";
    })) << "the strategy merged dice";
    for (int cell = 0; cell < 25; ++cell) {
        if (!seen[cell]) {
            EXPECT_EQ(stored.column("DICE" + std::to_string(cell) + "EXIST"), 0) << "cell " << cell;
        }
    }
}

}  // namespace
