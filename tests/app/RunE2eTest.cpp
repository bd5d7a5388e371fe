// Whole runs of the real game through `talvex --headless`, driven only by scripted taps, drags and
// the back key: from the first launch through the menu into a new run, waves started with the start
// button and sped up with the fast button, dice bought and merged and upgrades bought between waves.
// The dump at the end must agree with what the store file holds, read here with SQLite itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace {

// The centre of the first visible button whose image starts with `prefix`.
bool findButton(const Json& dump, const std::string& prefix, Point& at) {
    for (const Json& b : dump["buttons"].items) {
        if (b["image"].string.rfind(prefix, 0) == 0 && b["visible"].boolean) {
            at = {b["x"].number, b["y"].number};
            return true;
        }
    }
    return false;
}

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
    static constexpr const char* kSeed = "20";
    static constexpr double kSplash = 2.5;   // the splash covers the first scene for 2 s
    static constexpr double kSpeed = 12;     // the fast button with the stored speed mode on
    static constexpr double kBoardIn = 5.0;  // the battle is built and its how-to popup is up
    static constexpr int kLastSpawnWave = 20;
    static constexpr int kLastMergeWave = 12;
    static constexpr Point kOneMore{441, 1104};  // the extra-chance offer's one-more button

    RunResult run(const std::string& name, const std::string& script, double seconds) {
        dir.write(name + ".txt", script);
        return runScripted({.data = dir.file(name + "-data"),
                            .script = dir.file(name + ".txt"),
                            .dump = dir.file(name + ".json"),
                            .seed = kSeed,
                            .seconds = seconds,
                            .limitSeconds = 600},
                           dir.path());
    }

    // From the menu into the battle, its how-to popup closed with the back key.
    Script intoBattle() const {
        Script s;
        s.t = kSplash;
        s.tap(menuPlay);
        s.t = kBoardIn;
        s.back();
        return s;
    }

    // Where the menu's and the battle HUD's controls are, read from the game's own dumps.
    void findControls() {
        RunResult menu = run("menu", "", kSplash);
        ASSERT_EQ(menu.status, 0) << menu.err;
        Json m = parseOrFail(dir.read("menu.json"));
        ASSERT_EQ(m["scene"].string, "MenuScene") << "a first launch opens the menu";
        ASSERT_TRUE(findButton(m, "texture/ui/playbtn", menuPlay));

        RunResult hud = run("hud", intoBattle().text, kBoardIn + 0.5);
        ASSERT_EQ(hud.status, 0) << hud.err;
        Json h = parseOrFail(dir.read("hud.json"));
        ASSERT_EQ(h["scene"].string, "GameScene");
        ASSERT_TRUE(findButton(h, "texture/ui/playbtn", start));
        ASSERT_TRUE(findButton(h, "texture/ui/spawnbtn", spawn));
        ASSERT_TRUE(findButton(h, "texture/ui/fastbtn", fast));
        for (const Json& b : h["buttons"].items) {
            if (std::fabs(b["y"].number - 130) < 1) upgrades.push_back({b["x"].number, b["y"].number});
        }
        std::sort(upgrades.begin(), upgrades.end(), [](Point a, Point b) { return a.x < b.x; });
        ASSERT_EQ(upgrades.size(), 6u) << "one upgrade button per colour";
    }

    // A simple player. Before each wave it buys dice (through wave 20), tries every merge of
    // neighbouring cells (through wave 12, while dice are few and mostly one-pip) and buys upgrades
    // in every colour it can afford; then it starts the wave and holds the fast button until the wave
    // must be over, and takes the extra chance if it is offered (a tap there otherwise lands on the
    // board between two cells and does nothing).
    std::string strategy(int attempts, double& end) {
        Script s = intoBattle();
        s.t = kBoardIn + 0.5;
        for (int wave = 1; wave <= attempts; ++wave) {
            if (wave <= kLastSpawnWave) {
                for (int i = 0; i < 4; ++i, s.wait(0.1)) s.tap(spawn);
            }
            if (wave <= kLastMergeWave) {
                for (int cell = 0; cell < 25; ++cell) {
                    for (int next : {cell + 1, cell + 5}) {
                        if (next >= 25 || (next == cell + 1 && next % 5 == 0)) continue;
                        s.drag(cellCentre(cell), cellCentre(next), 0.1);
                        s.wait(0.25);
                    }
                }
            }
            for (int round = 0; round < 3; ++round) {
                for (const Point& u : upgrades) s.tap(u), s.wait(0.1);
            }
            s.tap(start);
            s.wait(0.2);
            s.down(fast);
            s.wait((wave + 17.0) / kSpeed + 0.5);  // spawning, then the walk of the last enemy
            s.up(fast);
            s.wait(0.1);
            s.tap(kOneMore);
            s.wait(2.9);  // the clear with its save and band, or the offer and the 1.5 s before play
        }
        end = s.t + 0.2;
        return s.text;
    }

    TempDir dir;
    Point menuPlay, start, spawn, fast;
    std::vector<Point> upgrades;
};

TEST_F(RunE2e, ThirtyWavesPlayedThroughTheHudAndTheDumpAgreesWithTheStoredRun) {
    findControls();
    if (HasFatalFailure()) return;
    // Thirty waves and one more attempt, for a wave lost once and played again.
    constexpr int kAttempts = 31;
    double end = 0;
    const std::string script = strategy(kAttempts, end);
    RunResult r = run("run", script, end);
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
