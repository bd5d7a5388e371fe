// The HUD's input guards: nothing the player does acts during the wave-clear band, the pause button
// waits for its fade-in, the pause overlay swallows every other touch, the back key does what the
// situation asks, the how-to page holds every touch however it was opened, and the extra-chance offer
// gives exactly one answer, and only once it is fully shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/HowToPopUp.h"
#include "game/HudFixture.h"
#include "game/OptionLayer.h"
#include "game/UpgradeDoc.h"
#include "support/CaseName.h"

namespace {

// Drives the HUD through engine touches and keys and compares the game's state before and after,
// so a refused input shows as an unchanged state. Tests start between waves, in
// PlayState::Playing, with a built HUD and 1000 coins; startWave, openOptions and clearWave then
// bring about the situation a test needs. The parameterised suites below derive from this class
// and add a table of cases.
class HudGuardTest : public HudFixture {
public:
    void SetUp() override {
        // HudFixture's SetUp comes first because buildHud hangs the HUD under uiNode and writes to
        // gd. The coins serve the upgrade case, which must be able to buy a level once the inputs
        // are back.
        HudFixture::SetUp();
        buildHud();
        setCoins(1000);
        frames(0.6f);
    }

    // Goes through the button, so a guard that refuses touches refuses this too. startCalls rises
    // even when the callback's check of playState and isWave turns the start down.
    void startWave() { tap(hud->getStartBtn()); }
    // Scrolls to the options view and lets the scroll finish.
    void openOptions() {
        tap(hud->getOptionBtn());
        frames(0.6f);
    }

    // What the battle scene does when a wave is cleared: the HUD returns to between waves and shows the
    // band, and the save clears isWaveClear 0.6 s later.
    void clearWave() {
        gd->isWave = false;
        gd->isWaveClear = true;
        // The number goes up before the two HUD calls, so they already find the new wave in gd.
        gd->stageNum->sumNum(1);
        hud->changeUi(false);
        hud->waveClearUi(0.5f);
        // The timer has a name so that a test can cancel it and end the pending save at a moment
        // of its own choosing.
        scene->scheduleOnce("all record", 0.6f, [this] { gd->isWaveClear = false; });
    }

    // Everything a player's input can change, to see whether an input acted.
    struct Snapshot {
        int startCalls, spawnCalls, playState;
        int64_t coins, level0;
        bool paused;
        // Compares all members, so a field added here takes part in the comparisons without
        // further work.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        // The values are matched to the members by position. startCalls and spawnCalls are both
        // int, so swapping them would still compile.
        return {startCalls,
                spawnCalls,
                static_cast<int>(gd->playState),
                gd->coin->getNum(),
                gd->upgradeLevel[0]->getNum(),
                eng::Director::get().isPaused()};
    }
};

// press gets the test as an argument because the table is built before a test object exists.
struct InputCase {
    const char* name;
    std::function<void(HudGuardTest*)> press;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the struct's bytes.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class WaveClearBandTest : public HudGuardTest, public ::testing::WithParamInterface<InputCase> {
public:
    void press() { GetParam().press(this); }
};

// Two locks overlap after a clear: isWaveClear, which the save drops at 0.6 s, and the band's own,
// which its callback drops. The presses at 0.3 s meet first both locks, then the band's alone; the
// press at 0.65 s must act.
TEST_P(WaveClearBandTest, NoInputActsUntilTheBandsCallback) {
    startWave();
    frames(0.6f);
    clearWave();
    // Taken after clearWave, so that nothing the clear itself changes is mistaken for the input's
    // doing.
    const Snapshot before = snapshot();

    frames(0.3f);
    press();
    EXPECT_EQ(snapshot(), before) << GetParam().name << " acted while the save was pending";

    // The save is done but the band has not given the inputs back yet.
    gd->isWaveClear = false;
    scene->unschedule("all record");
    press();
    EXPECT_EQ(snapshot(), before) << GetParam().name << " acted before the band's callback";

    frames(0.35f);
    ASSERT_FALSE(hud->getIsWaveClearBand());
    press();
    // The control for the two checks above: a tap that missed its button would have left those
    // snapshots equal as well, and is found out here.
    EXPECT_NE(snapshot(), before) << GetParam().name << " did not act after the band";
}

// A row has to change at least one Snapshot field when it acts: the two start buttons change
// startCalls, spawn changes spawnCalls, options and the back key change playState, and the upgrade
// changes coins and level0. An input that touches none of them would fail the last check.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WaveClearBandTest,
    ::testing::Values(InputCase{"start", [](HudGuardTest* t) { t->tap(t->hud->getStartBtn()); }},
                      InputCase{"mini start", [](HudGuardTest* t) { t->tap(t->hud->getMiniStartBtn()); }},
                      InputCase{"spawn", [](HudGuardTest* t) { t->tap(t->hud->getSpawnBtn()); }},
                      InputCase{"options", [](HudGuardTest* t) { t->tap(t->hud->getOptionBtn()); }},
                      InputCase{"upgrade",
                                [](HudGuardTest* t) { t->tap(t->hud->getUpgradeDoc()->getColorBtn(0)); }},
                      InputCase{"back key", [](HudGuardTest* t) { t->back(); }}),
    CaseName());

TEST_F(HudGuardTest, WaveClearBandShowsItsTextsAndGoesAway) {
    startWave();
    frames(0.6f);
    clearWave();
    frames(0.5f);
    std::vector<std::string> texts;
    // Walks the HUD's direct children; the cast yields null for nodes that are not labels, which
    // are passed over.
    for (eng::Node* n : hud->children())
        if (auto* l = dynamic_cast<eng::Label*>(n)) texts.push_back(l->text());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Wave Clear"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Save Game"), texts.end());
    EXPECT_EQ(hud->getWaveLabel()->text(), "Wave 2");
    frames(1.0f);
    // Now 1.5 s after the clear. The text is compared whatever the label's opacity, so a label
    // that had faded out but was still attached would fail.
    for (eng::Node* n : hud->children())
        if (auto* l = dynamic_cast<eng::Label*>(n)) {
            EXPECT_NE(l->text(), "Wave Clear");
        }
}

// The two waits lie on either side of the fade's end: at 0.25 s the button is still partly
// transparent, at 0.25 + 0.3 = 0.55 s it stands at 255. The opacity ASSERTs stop the test if a
// changed fade length moves either point to the wrong side.
TEST_F(HudGuardTest, PauseActsOnlyOnceItsFadeInHasFinished) {
    startWave();
    frames(0.25f);
    ASSERT_LT(hud->getPauseBtn()->opacity(), 255);
    tap(hud->getPauseBtn());
    EXPECT_FALSE(eng::Director::get().isPaused());

    frames(0.3f);
    ASSERT_EQ(hud->getPauseBtn()->opacity(), 255);
    tap(hud->getPauseBtn());
    EXPECT_TRUE(eng::Director::get().isPaused());
    // No frame runs between the tap and these checks, so the overlay must have its opacity of 180
    // at once.
    ASSERT_NE(hud->getBlackBg(), nullptr);
    EXPECT_EQ(hud->getBlackBg()->opacity(), 180);
    EXPECT_EQ(hud->getPauseLabel()->text(), "Pause");
    EXPECT_EQ(hud->getPauseBtn()->normalImage(), "texture/ui/playbtn.png");
}

TEST_F(HudGuardTest, WhilePausedOnlyThePauseButtonReacts) {
    startWave();
    frames(0.6f);
    tap(hud->getPauseBtn());
    ASSERT_TRUE(eng::Director::get().isPaused());
    // Taken while paused, so a tap that resumed the game would show up as a difference too.
    const Snapshot before = snapshot();
    tap(hud->getSpawnBtn());
    tap(hud->getUpgradeDoc()->getColorBtn(0));
    EXPECT_EQ(snapshot(), before);

    tap(hud->getPauseBtn());
    EXPECT_FALSE(eng::Director::get().isPaused());
    EXPECT_EQ(hud->getBlackBg(), nullptr);
    EXPECT_EQ(hud->getPauseBtn()->normalImage(), "texture/ui/pausebtn.png");
    tap(hud->getSpawnBtn());
    EXPECT_EQ(spawnCalls, before.spawnCalls + 1) << "the touch guard must go with the pause";
}

TEST_F(HudGuardTest, PauseButtonBetweenWavesDoesNothing) {
    tap(hud->getPauseBtn());
    EXPECT_FALSE(eng::Director::get().isPaused());
}

// playState, paused and howToOn are what must hold after the key press. playState is the enum's
// number: 0 Waiting, 1 Playing, 2 Over, 3 Options.
struct BackCase {
    const char* name;
    std::function<void(HudGuardTest*)> arrange;
    int playState;
    bool paused;
    bool howToOn;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackKeyTest : public HudGuardTest, public ::testing::WithParamInterface<BackCase> {};

// The key travels through the listener that buildHud adds to root. No frame runs between the key
// and the checks, so the state has to change at once, even where a scroll or a fade follows.
TEST_P(BackKeyTest, BackKeyDoesWhatTheSituationAsks) {
    const BackCase& c = GetParam();
    c.arrange(this);
    back();
    EXPECT_EQ(static_cast<int>(gd->playState), c.playState) << c.name;
    EXPECT_EQ(eng::Director::get().isPaused(), c.paused) << c.name;
    EXPECT_EQ(hud->getIsHowToOn(), c.howToOn) << c.name;
}

// The running-wave row presses the key right after the start tap, so the key does not wait for the
// fade-in that holds back the pause button. The row with the how-to page opened from the options
// stays at 0, Waiting, yet expects getIsHowToOn to be false: that flag does not report the panel's
// page.
INSTANTIATE_TEST_SUITE_P(
    Situations, BackKeyTest,
    ::testing::Values(
        BackCase{"between waves opens the options", [](HudGuardTest*) {}, 3, false, false},
        BackCase{"options view scrolls back", [](HudGuardTest* t) { t->openOptions(); }, 1, false, false},
        BackCase{"wave running pauses", [](HudGuardTest* t) { t->startWave(); }, 1, true, false},
        BackCase{"paused resumes",
                 [](HudGuardTest* t) {
                     t->startWave();
                     // This call pauses, so the key press under test is the second one and must
                     // resume.
                     t->hud->backBtn();
                 },
                 1, false, false},
        BackCase{"wave clear does nothing",
                 [](HudGuardTest* t) {
                     t->startWave();
                     t->frames(0.6f);
                     t->clearWave();
                 },
                 1, false, false},
        BackCase{"how-to from the HUD closes it", [](HudGuardTest* t) { t->hud->showHowTo(); }, 1, false,
                 false},
        BackCase{"how-to from the options does nothing",
                 [](HudGuardTest* t) {
                     t->openOptions();
                     t->hud->getOptionLayer()->openHowTo();
                 },
                 0, false, false},
        BackCase{"extra-chance offer does nothing",
                 [](HudGuardTest* t) {
                     t->gd->playState = PlayState::Waiting;
                     t->hud->showOneMore([] {}, [] {});
                 },
                 0, false, false},
        BackCase{"run over does nothing", [](HudGuardTest* t) { t->gd->playState = PlayState::Over; }, 2,
                 false, false}),
    CaseName());

TEST_F(HudGuardTest, BackKeyClosingTheHowToGivesTheStartButtonBackSilently) {
    hud->showHowTo();
    EXPECT_EQ(gd->playState, PlayState::Waiting);
    EXPECT_FALSE(hud->getStartBtn()->isEnabled());
    // Counted once the page is up, so that a sound made by opening it cannot be taken for a click
    // on closing.
    const int clicks = soundCount("sound/btn.mp3");
    back();
    EXPECT_TRUE(hud->getStartBtn()->isEnabled());
    EXPECT_EQ(soundCount("sound/btn.mp3"), clicks);
    frames(0.3f);
    // The HUD's getter still returns the popup after it has left the tree, so the missing parent
    // is the sign of its removal.
    EXPECT_EQ(hud->getHowToPopUp()->parent(), nullptr) << "the popup removes itself after its fade";
    tap(hud->getStartBtn());
    EXPECT_EQ(startCalls, 1);
}

TEST_F(HudGuardTest, ClosingTheHowToFromTheHudReturnsToPlay) {
    hud->showHowTo();
    frames(0.3f);
    const int clicks = soundCount("sound/btn.mp3");
    tap(hud->getHowToPopUp()->getCloseBtn());
    EXPECT_EQ(gd->playState, PlayState::Playing);
    EXPECT_FALSE(hud->getIsHowToOn());
    EXPECT_TRUE(hud->getStartBtn()->isEnabled());
    EXPECT_EQ(soundCount("sound/btn.mp3"), clicks + 1);
}

struct HowToCase {
    const char* name;
    bool fromOptions;
};

class HowToHoldsTest : public HudGuardTest, public ::testing::WithParamInterface<HowToCase> {
public:
    // The centres of every button of the HUD and the options panel that lies on the screen, and the
    // middle of the board: all of it is beneath the page while it is up.
    std::vector<eng::Vec2> pointsBeneath() const {
        // The places of the spawn and options buttons in the battle view, and the middle of the
        // 1242 by 2208 screen. They skip the filter below, so they must lie clear of the close
        // button by themselves.
        std::vector<eng::Vec2> points{{621, 435}, {90, 1903}, {621, 1104}};
        const OptionLayer* panel = hud->getOptionLayer();
        std::vector<const eng::Node*> nodes{
            hud->getStartBtn(),    hud->getMiniStartBtn(), hud->getSpawnBtn(),   hud->getOptionBtn(),
            panel->getMuteBtn(),   panel->getNightBtn(),   panel->getSpeedBtn(), panel->getMainMenuBtn(),
            panel->getGiveUpBtn(), panel->getHowToBtn()};
        for (int c = 0; c < 6; ++c) nodes.push_back(hud->getUpgradeDoc()->getColorBtn(c));
        // Finds the page that is up: the panel's if it has one, otherwise the HUD's. One of them
        // must have been opened before this is called. Its close button is left out of the points
        // because a tap there rightly closes the page.
        const eng::Rect close = hud->getOptionLayer()->getHowToPopUp() != nullptr
                                    ? hud->getOptionLayer()->getHowToPopUp()->getCloseBtn()->boundsInWorld()
                                    : hud->getHowToPopUp()->getCloseBtn()->boundsInWorld();
        for (const eng::Node* n : nodes) {
            const eng::Vec2 p = centreOf(n);
            const bool onScreen = p.x > 0 && p.x < 1242 && p.y > 0 && p.y < 2208;
            if (onScreen && !close.contains(p)) points.push_back(p);
        }
        return points;
    }

    // Adds to the snapshot what the panel's buttons can change. clicks also catches a button that
    // sounds without altering a value, and newGame tells Give Up from Main Menu, since both set
    // leaving.
    struct Held {
        Snapshot game;
        int clicks;
        int64_t mute, night, speed, newGame;
        bool leaving;
        bool operator==(const Held&) const = default;
    };
    Held held() {
        return {snapshot(),
                soundCount("sound/btn.mp3"),
                store->getSystemData(UserData::kMute),
                store->getSystemData(UserData::kNightMode),
                store->getSystemData(UserData::kSuperSpeedOn),
                store->getSystemData(UserData::kNewGame),
                hud->getOptionLayer()->getIsLeaving()};
    }
};

TEST_P(HowToHoldsTest, NoTapReachesWhatLiesBeneathThePage) {
    bool reached = false;
    auto below = std::make_shared<eng::TouchListener>();
    below->began = [&](const eng::Touch&) {
        reached = true;
        return true;
    };
    auto* battle = eng::create<eng::Node>();
    // Order -1 puts this node behind the interface node, so its listener gets a touch that nothing
    // in the HUD has claimed.
    root->addChild(battle, -1);
    battle->addTouchListener(below);
    if (GetParam().fromOptions) {
        openOptions();
        hud->getOptionLayer()->openHowTo();
    } else {
        hud->showHowTo();
    }
    frames(0.3f);
    const Held before = held();
    const std::vector<eng::Vec2> points = pointsBeneath();
    // Three points are fixed, so at least five button centres must have passed the filter;
    // otherwise the loop would prove little.
    ASSERT_GE(points.size(), 8u);
    for (const eng::Vec2& p : points) {
        tap(p);
        frames(0.05f);
        // before stays the same for all points, so once a tap gets through, later points may fail
        // too; the first one reported is the culprit.
        EXPECT_EQ(held(), before) << GetParam().name << ": a tap at (" << p.x << ", " << p.y
                                  << ") reached what lies beneath the page";
    }
    EXPECT_FALSE(reached);
}

INSTANTIATE_TEST_SUITE_P(Openings, HowToHoldsTest,
                         ::testing::Values(HowToCase{"from_the_hud", false},
                                           HowToCase{"from_the_options", true}),
                         [](const ::testing::TestParamInfo<HowToCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // no spaces, hence the underscores in the table.
                             return std::string(info.param.name);
                         });

struct OfferCase {
    const char* name;
    bool pressYes;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class OfferTest : public HudGuardTest, public ::testing::WithParamInterface<OfferCase> {};

// The buttons stand 180 to either side of the middle: yes at 621 - 180 = 441, no at 621 + 180 =
// 801. The first three taps come without a frame between them, so the first answer must lock both
// buttons at once; the tap 0.1 s later checks that the lock lasts.
TEST_P(OfferTest, TheOfferGivesExactlyOneAnswer) {
    int yes = 0, no = 0;
    gd->playState = PlayState::Waiting;
    hud->showOneMore([&] { ++yes; }, [&] { ++no; });
    frames(1.05f);
    const eng::Vec2 at{621.0f + (GetParam().pressYes ? -180.0f : 180.0f), 1104};
    tap(at);
    tap(at);
    tap(eng::Vec2{621.0f + (GetParam().pressYes ? 180.0f : -180.0f), 1104});
    EXPECT_EQ(yes, GetParam().pressYes ? 1 : 0);
    EXPECT_EQ(no, GetParam().pressYes ? 0 : 1);
    frames(0.1f);
    tap(at);
    EXPECT_EQ(yes + no, 1);
}

// The taps fall at 0.05, 0.5 and 0.95 s, and the last at 1.05 s, after the one-second fade. All
// hit the same spot, so the accepted last tap proves that the earlier ones were aimed right.
TEST_P(OfferTest, TheButtonsTakeNoTouchUntilTheyAreFullyShown) {
    int yes = 0, no = 0;
    gd->playState = PlayState::Waiting;
    hud->showOneMore([&] { ++yes; }, [&] { ++no; });
    const eng::Vec2 at{621.0f + (GetParam().pressYes ? -180.0f : 180.0f), 1104};
    // Opacity 13 of 255 a few frames in, then half way, then just before the end of the fade.
    for (const float wait : {0.05f, 0.45f, 0.45f}) {
        frames(wait);
        tap(at);
    }
    EXPECT_EQ(yes + no, 0) << "a button answered before it was fully shown";
    frames(0.1f);
    tap(at);
    EXPECT_EQ(yes, GetParam().pressYes ? 1 : 0);
    EXPECT_EQ(no, GetParam().pressYes ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, OfferTest,
                         ::testing::Values(OfferCase{"one_more", true}, OfferCase{"end", false}), CaseName());

}  // namespace
