// A whole run of the real game through `talvex --headless`, played only with taps, drags and holds at
// the places where the HUD puts its controls: the start button, the spawn button, the upgrade columns,
// the options button and the fast button (held down, then released). The run spawns dice, merges two
// of them, buys an upgrade, visits the options view, clears waves until it loses one, takes the extra
// chance, loses again and ends in the result scene. The dumps taken on the way must show the HUD's
// labels as the player reads them.
//
// The game is seeded, so a longer script replays the same run up to its old end: the test grows the
// script wave by wave and looks at the state after each wave to decide what the player does next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/DriverRun.h"

namespace {

// Where the controls are (design units), as the HUD lays them out.
constexpr Point kStart{621, 2008 - 130};      // the big start button hangs from (621, 2008)
constexpr Point kHowToClose{621, 2008 - 60};  // the how-to page's close button hangs from (621, 2008)
constexpr Point kSpawn{621, 435};
constexpr Point kFast{1242 - 100, 435};        // the fast button stands against the right edge
constexpr Point kOptions{30 + 60, 1963 - 60};  // the options button hangs right of (30, 1963)
constexpr Point kOneMore{441, 1104};
Point upgradeAt(int colour) { return {160.0 / 7 * (colour + 1) + 150.0 * colour + 75 + 91, 130}; }

constexpr double kSplash = 2.5;     // the first scene is covered for 2 s
constexpr double kBoardIn = 5.0;    // the battle is built and its how-to page is up
constexpr double kFastFactor = 12;  // a fresh store has speed mode on
constexpr int kMaxWaves = 40;

// The visible labels of a dump that read exactly `text`.
int visibleLabels(const Json& dump, const std::string& text) {
    int n = 0;
    for (const Json& l : dump["labels"].items)
        if (l["text"].string == text && l["visible"].boolean && l["opacity"].number > 0) ++n;
    return n;
}

int64_t num(const Json& game, const char* key) { return static_cast<int64_t>(game[key].number); }

class HudRunTest : public ::testing::Test {
protected:
    // Plays the script from a fresh install until `seconds`; the state at the end.
    Json play(const Script& s, double seconds) {
        const std::string name = "run" + std::to_string(++runs);
        dir.write(name + ".txt", s.text);
        lastData = dir.file(name + "-data");
        RunResult r = runScripted({.data = lastData,
                                   .script = dir.file(name + ".txt"),
                                   .dump = dir.file(name + ".json"),
                                   .seed = "7",
                                   .seconds = seconds,
                                   .limitSeconds = 600},
                                  dir.path());
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 0) << r.err;
        return parseOrFail(dir.read(name + ".json"));
    }

    Json read(const std::string& file) { return parseOrFail(dir.read(file)); }

    int64_t stored(const std::string& sql) { return StoreFile(lastData + "/UserData.sqlite").number(sql); }

    // Starts the wave and holds the fast button until the wave must be over.
    static void playWave(Script& s, int64_t wave, const std::string& heldDump = "") {
        s.tap(kStart);
        s.wait(0.6);  // the pause and fast buttons fade in
        s.down(kFast);
        s.wait(0.1);
        if (!heldDump.empty()) s.dump(heldDump);
        s.wait((static_cast<double>(wave) + 17.0) / kFastFactor + 0.2);
        s.up(kFast);
        s.wait(1.5);  // the clear, its save and the band
    }

    TempDir dir;
    std::string lastData;
    int runs = 0;
};

TEST_F(HudRunTest, RunPlayedThroughTheHudShowsItsLabelsFromFirstWaveToResult) {
    Script s;
    s.t = kSplash;
    s.tap(kStart);  // the menu's start button stands where the HUD's does
    s.t = kBoardIn;
    s.tap(kHowToClose);
    s.wait(0.6);
    s.dump(dir.file("first.json"));
    s.wait(0.1);
    Json d = play(s, s.t);
    ASSERT_EQ(d["scene"].string, "GameScene");
    ASSERT_EQ(d["game"]["playState"].number, 1) << "the how-to page closed";

    bool merged = false, upgraded = false, optionsSeen = false;
    int upgradedColour = -1;
    int64_t lostWave = 0;
    for (int i = 0; i < kMaxWaves && lostWave == 0; ++i) {
        const Json& game = d["game"];
        if (game["isWave"].boolean) {
            // The wave outlasted the hold: hold the fast button again until it is over.
            s.down(kFast);
            s.wait(1.0);
            s.up(kFast);
            s.wait(1.5);
            d = play(s, s.t);
            if (d["game"]["playState"].number == 0) lostWave = num(d["game"], "stageNum");
            continue;
        }
        const int64_t wave = num(game, "stageNum");
        const int64_t coins = num(game, "coin");
        const int64_t cost = 10 * num(game, "diceSpawnCnt");
        const Json& board = d["board"];
        if (!merged) {
            for (size_t a = 0; a < board.size() && !merged; ++a)
                for (size_t b = a + 1; b < board.size() && !merged; ++b)
                    if (board[a]["color"].number == board[b]["color"].number &&
                        board[a]["pips"].number == board[b]["pips"].number) {
                        s.drag(cellCentre(static_cast<int>(board[a]["cell"].number)),
                               cellCentre(static_cast<int>(board[b]["cell"].number)), 0.3);
                        s.wait(0.6);
                        s.dump(dir.file("merged.json"));
                        merged = true;
                    }
            if (!merged && coins >= cost && board.size() < 7) {
                s.tap(kSpawn);
                s.wait(0.3);
            }
        } else if (!upgraded && coins >= 100) {
            upgradedColour = static_cast<int>(board[0]["color"].number);
            s.tap(upgradeAt(upgradedColour));
            s.wait(0.5);
            s.dump(dir.file("upgraded.json"));
            upgraded = true;
        } else if (upgraded && !optionsSeen) {
            s.tap(kOptions);
            s.wait(0.8);
            s.dump(dir.file("options.json"));
            s.tap(kStart);  // in the options view the big start button is the up button
            s.wait(0.8);
            optionsSeen = true;
        }
        s.wait(0.1);
        playWave(s, wave, wave == 3 ? dir.file("held.json") : "");
        d = play(s, s.t);
        ASSERT_EQ(d["scene"].string, "GameScene");
        if (d["game"]["playState"].number == 0) lostWave = num(d["game"], "stageNum");
    }
    ASSERT_NE(lostWave, 0) << "the run never lost a wave";
    ASSERT_TRUE(merged && upgraded && optionsSeen) << "the run lost before the player did everything";

    // --- what the third wave showed while the fast button was held ---
    const Json held = read("held.json");
    EXPECT_EQ(held["game"]["gameSpeed"].number, 12);
    EXPECT_EQ(visibleLabels(held, "x12"), 1);
    EXPECT_EQ(visibleLabels(held, "x16"), 0);
    EXPECT_TRUE(held["game"]["isWave"].boolean);
    int progress = 0;
    for (const char* text : {"0/3", "1/3", "2/3", "3/3"}) progress += visibleLabels(held, text);
    EXPECT_EQ(progress, 1) << "the progress of the three-enemy wave";

    const Json first = read("first.json");
    EXPECT_EQ(visibleLabels(first, "Wave 1"), 1);
    EXPECT_EQ(visibleLabels(first, "Top 0"), 1);
    EXPECT_EQ(visibleLabels(first, "10"), 1) << "the first die costs 10";
    EXPECT_EQ(visibleLabels(first, "Lv.1"), 6);

    const Json merge = read("merged.json");
    int maxPips = 0;
    for (const Json& die : merge["board"].items)
        maxPips = std::max(maxPips, static_cast<int>(die["pips"].number));
    EXPECT_EQ(maxPips, 2) << "two one-pip dice merged into a two-pip die";

    const Json up = read("upgraded.json");
    EXPECT_EQ(up["game"]["upgradeLevel"][static_cast<size_t>(upgradedColour)].number, 2);
    EXPECT_EQ(visibleLabels(up, "Lv.2"), 1);
    EXPECT_GE(visibleLabels(up, "300"), 1) << "the next level's cost";

    const Json opt = read("options.json");
    EXPECT_EQ(opt["game"]["playState"].number, 3);
    EXPECT_EQ(visibleLabels(opt, "Option"), 1);

    // --- the lost wave: the offer, then the extra chance ---
    EXPECT_EQ(num(d["game"], "stageNum"), lostWave);
    s.wait(1.0);
    s.tap(kOneMore);
    s.wait(2.0);
    s.dump(dir.file("again.json"));
    s.wait(0.1);
    playWave(s, lostWave);
    s.wait(3.0);
    const Json end = play(s, s.t);

    const Json again = read("again.json");
    EXPECT_EQ(again["game"]["playState"].number, 1);
    EXPECT_FALSE(again["game"]["isWave"].boolean);
    EXPECT_EQ(num(again["game"], "stageNum"), lostWave) << "the lost wave is played again";
    EXPECT_EQ(visibleLabels(again, "Wave " + std::to_string(lostWave)), 1);
    EXPECT_TRUE(again["enemies"].items.empty());

    EXPECT_EQ(end["scene"].string, "ResultScene") << "the second loss ends the run";
    EXPECT_EQ(stored("select DATA from JINGUENMAN where NAME = 'NEWGAMEMAN'"), 1);
    EXPECT_EQ(stored("select DATA from JINGUENMAN where NAME = 'ONEMORE'"), 1);
    int64_t storedDice = 0;
    for (int cell = 0; cell < 25; ++cell)
        storedDice += stored("select DICE" + std::to_string(cell) + "EXIST from GRDTBLE where ID = 0");
    EXPECT_EQ(storedDice, 0) << "the stored board is cleared at game over";
}

}  // namespace
