// The real game in a window on SDL's offscreen driver: the window loses the focus in the middle of a
// wave (through SDL's own event queue) and the battle stops under the HUD's pause overlay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/DriverRun.h"
#include "support/Subprocess.h"

namespace {

bool pauseShown(const Json& dump) {
    for (const Json& l : dump["labels"].items)
        if (l["text"].string == "Pause" && l["visible"].boolean) return true;
    return false;
}

class FocusPauseWindowTest : public ::testing::Test {
protected:
    // The menu's play button, the how-to page closed with the back key, then wave 1 started; its one
    // enemy is on the path from 10 s until a die shoots it a few tenths later. `extra` adds lines.
    RunResult play(const std::string& extra) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir.write("script.txt", "3 tap 621 1878\n7.5 back\n8.5 tap 621 1878\n" + extra + "10.5 dump " +
                                    dir.file("a.json") + "\n11 dump " + dir.file("b.json") + "\n11.1 quit\n");
        return runTalvex({"--data", dir.file("data"), "--seed", "1", "--dt", "0.0166667", "--window",
                          "138x245", "--script", dir.file("script.txt")},
                         dir.path(), 120);
    }
    Json dump(const std::string& name) { return parseOrFail(dir.read(name)); }

    TempDir dir;
};

TEST_F(FocusPauseWindowTest, LosingTheFocusMidWaveStopsTheBattleUnderThePause) {
    RunResult r = play("10 blur\n10.2 focus\n");
    if (r.err.find("no GL ES 2 context") != std::string::npos) GTEST_SKIP() << "no GL ES 2 context";
    ASSERT_EQ(r.status, 0) << r.err;
    const Json a = dump("a.json"), b = dump("b.json");
    EXPECT_EQ(a["scene"].string, "GameScene");
    EXPECT_TRUE(b["game"]["isWave"].boolean);
    EXPECT_EQ(b["game"]["stageNum"].number, 1);
    EXPECT_TRUE(pauseShown(a));
    EXPECT_TRUE(pauseShown(b)) << "getting the focus back leaves the pause to the player";
    ASSERT_EQ(a["enemies"].size(), 1u);
    ASSERT_EQ(b["enemies"].size(), 1u);
    EXPECT_EQ(a["enemies"][0]["x"].number, b["enemies"][0]["x"].number);
    EXPECT_EQ(a["enemies"][0]["y"].number, b["enemies"][0]["y"].number);
}

// The same run with the focus kept: the wave goes on and is won by then, so the test above shows the
// focus at work and not some other stop.
TEST_F(FocusPauseWindowTest, WithTheFocusKeptTheWaveGoesOn) {
    RunResult r = play("");
    if (r.err.find("no GL ES 2 context") != std::string::npos) GTEST_SKIP() << "no GL ES 2 context";
    ASSERT_EQ(r.status, 0) << r.err;
    const Json a = dump("a.json"), b = dump("b.json");
    EXPECT_FALSE(pauseShown(a));
    EXPECT_FALSE(b["game"]["isWave"].boolean);
    EXPECT_EQ(b["game"]["stageNum"].number, 2);
}

}  // namespace
