// The HUD between and during waves: where its elements stand, what its labels read, the spawn button
// with its cost, shade and store writes, the fast button that acts while held, and the scroll to the
// options view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/HudFixture.h"
#include "game/OptionLayer.h"
#include "game/ProgressNoads.h"
#include "model/DiceData.h"
#include "support/CaseName.h"

namespace {

class GameUiLayerTest : public HudFixture {
protected:
    void startWave(int64_t enemies = 10) {
        tap(hud->getStartBtn());
        // Set after the tap, so this number stands whatever the start itself writes.
        gd->waveEnemyCnt = enemies;
    }
    // The shade is a child of the spawn button and is found by its tag; call this only after
    // buildHud().
    eng::Node* spawnShade() const { return hud->getSpawnBtn()->childByTag(GameUiLayer::kShadeTag); }
};

struct Placement {
    const char* name;
    std::function<eng::Node*(GameUiLayer*)> node;
    eng::Vec2 anchorPoint;  // the anchor's place on the screen
};

TEST_F(GameUiLayerTest, ElementsStandWhereThePlayerLooksForThem) {
    buildHud();
    frames(0.6f);
    // Some elements share a point because they take turns there: start and pause, mini start and
    // fast, the wave and progress labels. The options panel begins at -2208, one screen height
    // below the view, which is the distance the options view scrolls.
    const std::vector<Placement> table = {
        {"start", [](GameUiLayer* h) { return h->getStartBtn(); }, {621, 2008}},
        {"mini start", [](GameUiLayer* h) { return h->getMiniStartBtn(); }, {1242, 435}},
        {"pause", [](GameUiLayer* h) { return h->getPauseBtn(); }, {621, 2008}},
        {"spawn", [](GameUiLayer* h) { return h->getSpawnBtn(); }, {621, 435}},
        {"options", [](GameUiLayer* h) { return h->getOptionBtn(); }, {30, 1963}},
        {"fast", [](GameUiLayer* h) { return h->getFastBtn(); }, {1242, 435}},
        {"wave", [](GameUiLayer* h) { return h->getWaveLabel(); }, {621, 1658}},
        {"progress", [](GameUiLayer* h) { return h->getProgressLabel(); }, {621, 1658}},
        {"top", [](GameUiLayer* h) { return h->getTopScoreLabel(); }, {1212, 1963}},
        {"banner", [](GameUiLayer* h) { return h->getTopBanner(); }, {621, 2208}},
        {"pip strip", [](GameUiLayer* h) { return h->getProgressNoads(); }, {0, 2108}},
        {"options panel", [](GameUiLayer* h) { return h->getOptionLayer(); }, {0, -2208}},
    };
    for (const Placement& p : table) {
        eng::Node* n = p.node(hud);
        const eng::Rect r = n->boundsInWorld();
        // Works back from the bounds to the anchor, so the table holds for any size of picture:
        // bounds 100 wide from x = 571 with an anchor of 0.5 stand at 621.
        const eng::Vec2 at{r.origin.x + n->anchor().x * r.size.width,
                           r.origin.y + n->anchor().y * r.size.height};
        EXPECT_NEAR(at.x, p.anchorPoint.x, 0.01f) << p.name;
        EXPECT_NEAR(at.y, p.anchorPoint.y, 0.01f) << p.name;
    }
    EXPECT_EQ(hud->getMenu()->tag(), GameUiLayer::kMenuTag);
    EXPECT_EQ(hud->getMenu()->childByTag(GameUiLayer::kStartBtnTag), hud->getStartBtn());
}

// The first three numbers are set before the HUD is built, the last two once a wave runs; the
// strings are the texts expected from them.
struct LabelCase {
    const char* name;
    int64_t best, stage, spawnCnt, enemies, cleaned;
    const char *top, *wave, *spawnCost, *progress;
};

// GoogleTest finds this overload by its argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelTextTest : public GameUiLayerTest, public ::testing::WithParamInterface<LabelCase> {};

// What the HUD's labels read between waves and in one, small numbers plain and large ones grouped.
TEST_P(LabelTextTest, LabelsReadAsThePlayerExpects) {
    const LabelCase& c = GetParam();
    // These values go in before buildHud(), so the checks right after it see what the labels read
    // when they are made, with no frame run.
    store->setSystemDataTable(UserData::kBestStage, c.best);
    gd->stageNum->initNum(c.stage);
    gd->diceSpawnCnt->initNum(c.spawnCnt);
    buildHud();
    EXPECT_EQ(hud->getTopScoreLabel()->text(), c.top);
    EXPECT_EQ(hud->getWaveLabel()->text(), c.wave);
    EXPECT_EQ(hud->getSpawnCoinLabel()->text(), c.spawnCost);
    EXPECT_EQ(hud->getFastLabel()->text(), "x1");

    startWave(c.enemies);
    gd->waveCleanCnt = static_cast<int32_t>(c.cleaned);
    // The progress label is compared only after a frame, which gives the HUD the chance to take up
    // the new counts.
    frames(kFrame);
    EXPECT_EQ(hud->getProgressLabel()->text(), c.progress);
}

// The spawn cost is ten times the spawn count, so 1 reads "10" and 123 reads "1,230". The second
// case takes each label past a thousand, both halves of the progress included.
INSTANTIATE_TEST_SUITE_P(Numbers, LabelTextTest,
                         ::testing::Values(LabelCase{"Small", 0, 3, 1, 10, 3, "Top 0", "Wave 3", "10",
                                                     "3/10"},
                                           LabelCase{"GroupedByThousands", 1234, 1000, 123, 12000, 1500,
                                                     "Top 1,234", "Wave 1,000", "1,230", "1,500/12,000"}),
                         CaseName());

TEST_F(GameUiLayerTest, TheWaveLabelShowsTheNextWaveWhenAWaveEnds) {
    gd->stageNum->initNum(3);
    buildHud();
    startWave();
    frames(kFrame);
    // The scene raises the wave number before it returns the HUD to the between-waves state.
    gd->isWave = false;
    gd->stageNum->sumNum(1);
    // No frame follows, so changeUi itself has to read the raised number; a label renewed only by
    // a later update would still say "Wave 3".
    hud->changeUi(false);
    EXPECT_EQ(hud->getWaveLabel()->text(), "Wave 4");
}

TEST_F(GameUiLayerTest, SpawnButtonIsShadedWhileTheCoinsDoNotCoverTheCost) {
    buildHud();
    // The first spawn costs 10, so 9 is the largest amount that falls short and the 10 below just
    // covers it.
    setCoins(9);
    frames(0.6f);
    EXPECT_FALSE(hud->getSpawnBtn()->isEnabled());
    // Fully shaded is an opacity of 100 out of 255, which leaves the button visible beneath.
    EXPECT_EQ(spawnShade()->opacity(), 100);

    setCoins(10);
    frames(0.4f);
    EXPECT_TRUE(hud->getSpawnBtn()->isEnabled());
    EXPECT_EQ(spawnShade()->opacity(), 0);
}

TEST_F(GameUiLayerTest, SpawnBetweenWavesChargesAndStoresAtOnce) {
    buildHud();
    setCoins(35);
    frames(0.6f);
    tap(hud->getSpawnBtn());
    EXPECT_EQ(spawnCalls, 1);
    // 35 less the first cost of 10. The count then goes from 1 to 2, which makes the next spawn
    // cost 20.
    EXPECT_EQ(gd->coin->getNum(), 25);
    EXPECT_EQ(gd->diceSpawnCnt->getNum(), 2);
    EXPECT_EQ(hud->getSpawnCoinLabel()->text(), "20");
    // Read from the store, not from the game data, with no frame run since the tap.
    EXPECT_EQ(storedValue("COIN"), 25);
    EXPECT_EQ(storedValue("SPAWNCNT"), 2);
}

TEST_F(GameUiLayerTest, SpawnDuringAWaveStoresNothing) {
    buildHud();
    setCoins(35);
    frames(0.6f);
    startWave();
    tap(hud->getSpawnBtn());
    EXPECT_EQ(gd->coin->getNum(), 25);
    // setCoins changes only the game data, so a zero here means that neither the 35 nor the 25 was
    // written. The purchase itself still counts in memory.
    EXPECT_EQ(storedValue("COIN"), 0);
    EXPECT_EQ(storedValue("SPAWNCNT"), 0);
}

TEST_F(GameUiLayerTest, SpawnThatPlacesNoDieCostsNothing) {
    buildHud();
    setCoins(35);
    frames(0.6f);
    // The fixture's spawn callback now answers false, as a board without room for a die would.
    spawnAnswer = false;
    tap(hud->getSpawnBtn());
    // The callback is asked, and its answer decides whether coins, count and label change.
    EXPECT_EQ(spawnCalls, 1);
    EXPECT_EQ(gd->coin->getNum(), 35);
    EXPECT_EQ(gd->diceSpawnCnt->getNum(), 1);
    EXPECT_EQ(hud->getSpawnCoinLabel()->text(), "10");
}

TEST_F(GameUiLayerTest, SpawnReachesTheStoreAllOrNothing) {
    buildHud();
    // The spawn callback stores a die the way the board does, inside the HUD's purchase.
    DiceData die(true, 2, 1);
    // Replaces the fixture's callback. Its write to slot 7 happens while the HUD is still in the
    // purchase, so it has to stand or fall with the HUD's own writes.
    hud->setSpawnFunc([&] {
        store->setGameRecrodDiceData(UserData::kRecordSlot, 7, &die);
        return true;
    });
    setCoins(35);
    frames(0.6f);
    // Set up last, right before the tap, so that the failure meets only the writes of the
    // purchase.
    failUpdatesOf("SPAWNCNT");
    tap(hud->getSpawnBtn());
    EXPECT_EQ(storedValue("DICE7EXIST"), 0) << "the die must not be stored without its purchase";
    EXPECT_EQ(storedValue("COIN"), 0) << "the charge must not be stored without the spawn counter";
}

struct FastCase {
    bool speedMode;
    float speed;
    const char* text;
};

void PrintTo(const FastCase& c, std::ostream* os) { *os << (c.speedMode ? "speed mode" : "normal mode"); }

class FastButtonTest : public GameUiLayerTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(FastButtonTest, HoldingSpeedsUpAndTheLabelShowsTheFactor) {
    const FastCase& c = GetParam();
    buildHud();
    // The options layer exists only once the HUD is built, and the mode must be set before the
    // button is held.
    hud->getOptionLayer()->setIsSpeedeMode(c.speedMode);
    frames(0.6f);
    startWave();
    frames(0.6f);
    // Counted once the wave is running, so a jingle played by the start is not taken for the
    // button's.
    const int jingles = soundCount("sound/wavestart.mp3");
    const eng::Vec2 at = centreOf(hud->getFastBtn());
    down(at);
    frames(0.2f);
    EXPECT_FLOAT_EQ(gd->gameSpeed, c.speed);
    EXPECT_EQ(hud->getFastLabel()->text(), c.text);
    // The button stays down for the whole 0.2 seconds, yet the sound must not repeat with each
    // update.
    EXPECT_EQ(soundCount("sound/wavestart.mp3"), jingles + 1) << "one jingle when the button engages";
    EXPECT_EQ(hud->getFastBtn()->normalImage(), "texture/ui/fastbtn_s.png");
    up(at);
    // A single frame after the release has to bring back the speed, the label and the picture
    // together.
    frames(kFrame);
    EXPECT_FLOAT_EQ(gd->gameSpeed, 1.0f);
    EXPECT_EQ(hud->getFastLabel()->text(), "x1");
    EXPECT_EQ(hud->getFastBtn()->normalImage(), "texture/ui/fastbtn.png");
}

// Speed mode triples the held factor, from 4 to 12.
INSTANTIATE_TEST_SUITE_P(SpeedMode, FastButtonTest,
                         ::testing::Values(FastCase{false, 4.0f, "x4"}, FastCase{true, 12.0f, "x12"}),
                         CaseName());

TEST_F(GameUiLayerTest, FastButtonDoesNothingWhileTheBattleWaits) {
    buildHud();
    frames(0.6f);
    startWave();
    frames(0.6f);
    // The wave is still on, so the waiting state alone must keep the button from acting.
    gd->playState = PlayState::Waiting;
    const eng::Vec2 at = centreOf(hud->getFastBtn());
    down(at);
    hud->update(kFrame);
    EXPECT_FLOAT_EQ(gd->gameSpeed, 1.0f);
    EXPECT_EQ(hud->getFastLabel()->text(), "x1");
    up(at);
}

// fastText is called on the class, so no HUD is built. Whole factors read without decimals.
TEST_F(GameUiLayerTest, FastTextFollowsTheFactor) {
    EXPECT_EQ(GameUiLayer::fastText(1.0f), "x1");
    EXPECT_EQ(GameUiLayer::fastText(4.0f), "x4");
    EXPECT_EQ(GameUiLayer::fastText(12.0f), "x12");
}

TEST_F(GameUiLayerTest, OptionsViewScrollsTheSceneAndKeepsTheBannerOnScreen) {
    buildHud();
    frames(0.6f);
    tap(hud->getOptionBtn());
    // The state and the button's picture change with the tap; the scroll itself still needs the
    // frames below.
    EXPECT_EQ(gd->playState, PlayState::Options);
    EXPECT_EQ(hud->getStartBtn()->normalImage(), "texture/ui/upbtn.png");
    frames(0.6f);
    // The root moves up by one screen height, which brings the panel from -2208 to 0.
    EXPECT_NEAR(root->position().y, 2208, 0.01f);
    EXPECT_NEAR(hud->getOptionLayer()->toWorld({0, 0}).y, 0, 0.01f) << "the options screen fills the view";
    // The banner has to move against the root by the same 2208 to stay put. Its lower edge at 2008
    // lies 200 below the top of the screen, as it does outside the options view.
    EXPECT_NEAR(hud->getTopBanner()->toWorld({0, 0}).y, 2008, 0.01f);
    EXPECT_NEAR(hud->getProgressNoads()->toWorld({0, 0}).y, 2108, 0.01f);
    // Both buttons stand on the same point outside this view. The pause button goes up with the
    // root while the start button is held back, so they end one screen height apart.
    EXPECT_NEAR(centreOf(hud->getStartBtn()).y, centreOf(hud->getPauseBtn()).y - 2208, 0.01f)
        << "the up button stays on the screen while the pause button scrolls away";

    // The up button (the big start button) scrolls back.
    tap(hud->getStartBtn());
    // In the options view this button means going back, so the callback that starts a wave must
    // not run.
    EXPECT_EQ(startCalls, 0);
    EXPECT_EQ(gd->playState, PlayState::Playing);
    frames(0.6f);
    EXPECT_NEAR(root->position().y, 0, 0.01f);
    EXPECT_NEAR(hud->getTopBanner()->toWorld({0, 0}).y, 2008, 0.01f);
    EXPECT_EQ(hud->getStartBtn()->normalImage(), "texture/ui/playbtn.png");
}

TEST_F(GameUiLayerTest, OptionsButtonDuringAWaveOnlyClicks) {
    buildHud();
    frames(0.6f);
    startWave();
    frames(0.3f);
    const int clicks = soundCount("sound/btn.mp3");
    tap(hud->getOptionBtn());
    EXPECT_EQ(soundCount("sound/btn.mp3"), clicks + 1);
    EXPECT_EQ(gd->playState, PlayState::Playing);
    // Waits as long as a scroll takes in the test above, so one that began late would show.
    frames(0.6f);
    EXPECT_NEAR(root->position().y, 0, 0.01f);
}

TEST_F(GameUiLayerTest, GameOverFadesTheHudWithThePauseAndStartButtonsLast) {
    buildHud();
    frames(0.6f);
    startWave();
    frames(0.6f);
    gd->playState = PlayState::Over;
    hud->gameOverAction(1.0f);
    // Just past the fade of 1 second, so the spawn button and labels are gone while the pause
    // button has yet to follow.
    frames(1.05f);
    EXPECT_EQ(hud->getSpawnBtn()->opacity(), 0);
    EXPECT_EQ(hud->getWaveLabel()->opacity(), 0);
    EXPECT_EQ(hud->getProgressNoads()->getCountLabel(0)->opacity(), 0);
    EXPECT_GT(hud->getPauseBtn()->opacity(), 200) << "the pause button waits before it fades";
    // A second stretch of the same length covers the delayed fade of the two buttons.
    frames(1.05f);
    EXPECT_EQ(hud->getPauseBtn()->opacity(), 0);
    EXPECT_EQ(hud->getStartBtn()->opacity(), 0);
}

}  // namespace
