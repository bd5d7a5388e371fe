// The options panel: its four switches (stored at once, shown with "On"/"Off" and the switch images),
// the order of a press and its click, the night dimmer, the element marks the fourth switch puts on
// every die and on the pip strip at once, the how-to page opened from here, and leaving for the menu.
#include <gtest/gtest.h>

#include <string>

#include "battle/DiceTower.h"
#include "game/GameUiLayer.h"
#include "game/HowToPopUp.h"
#include "game/HudFixture.h"
#include "game/OptionLayer.h"
#include "game/ProgressNoads.h"
#include "support/CaseName.h"

namespace {

// Exercises the options panel through taps on its buttons and checks the stored setting, the game
// state and the display together. The HUD is not built in SetUp: a test first stores the settings
// it wants, then calls buildHud, and only then can panel() be used, since it reads through hud.
// openOptions follows when buttons are to be tapped.
class OptionLayerTest : public HudFixture {
public:
    OptionLayer* panel() const { return hud->getOptionLayer(); }
    // Opens the options view the way the player does and waits for the scroll.
    void openOptions() {
        // A failed ASSERT_EQ returns from this helper alone, not from the calling test, and it
        // needs the return type to stay void.
        frames(0.6f);
        tap(hud->getOptionBtn());
        frames(0.6f);
        ASSERT_EQ(gd->playState, PlayState::Options);
    }
    // A total since launch, so tests compare it with a count taken just before the tap.
    int clicks() const { return soundCount("sound/btn.mp3"); }
};

// The setting changes first and the click is requested after it. Switching off therefore leaves
// the count as it was, while switching on adds one; with the order reversed, both expectations
// would fail.
TEST_F(OptionLayerTest, MuteActsBeforeItsClick) {
    buildHud();
    openOptions();
    ASSERT_FALSE(gd->isMute);
    EXPECT_EQ(panel()->getMuteLabel()->text(), "On");

    int before = clicks();
    tap(panel()->getMuteBtn());
    EXPECT_TRUE(gd->isMute);
    EXPECT_EQ(store->getSystemData(UserData::kMute), 1);
    EXPECT_EQ(clicks(), before) << "switching sound off is already silent";
    EXPECT_EQ(panel()->getMuteLabel()->text(), "Off");
    EXPECT_EQ(panel()->getMuteLabel()->tint(), eng::kBlack);
    EXPECT_EQ(panel()->getMuteBtn()->normalImage(), "texture/option/mutebtn_s.png");

    before = clicks();
    tap(panel()->getMuteBtn());
    EXPECT_FALSE(gd->isMute);
    EXPECT_EQ(store->getSystemData(UserData::kMute), 0);
    EXPECT_EQ(clicks(), before + 1) << "switching sound on clicks";
    EXPECT_EQ(panel()->getMuteLabel()->text(), "On");
    EXPECT_EQ(panel()->getMuteLabel()->tint(), eng::kWhite);
    EXPECT_EQ(panel()->getMuteBtn()->normalImage(), "texture/option/mutebtn.png");
}

// storedAtStart must be 0 or 1, because the flipped value is worked out as 1 - storedAtStart. What
// a stored 1 means differs by switch: sound and night then read "Off", speed and marks read "On".
// The image ending in _s goes with "Off" in all rows.
struct SwitchCase {
    const char* name;
    const char* key;
    int64_t storedAtStart;
    const char* textAtStart;
    const char* normalAtStart;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchTest : public OptionLayerTest, public ::testing::WithParamInterface<SwitchCase> {
public:
    // Picks the button by the case's name. Names not listed fall through to the speed switch,
    // which is how "speed" and "speed_off" get there, so a row for another switch needs its name
    // added here and in label().
    eng::ImageButton* btn() const {
        const std::string n = GetParam().name;
        if (n == "sound") return panel()->getMuteBtn();
        if (n == "night") return panel()->getNightBtn();
        if (n == "marks" || n == "marks_on") return panel()->getMarkBtn();
        return panel()->getSpeedBtn();
    }
    eng::Label* label() const {
        const std::string n = GetParam().name;
        if (n == "sound") return panel()->getMuteLabel();
        if (n == "night") return panel()->getNightLabel();
        if (n == "marks" || n == "marks_on") return panel()->getMarkLabel();
        return panel()->getSpeedLabel();
    }
};

TEST_P(SwitchTest, EachPressFlipsTheStoredSettingAndTheDisplay) {
    const SwitchCase& c = GetParam();
    // The value has to be in the store before the HUD is built, because the label and image are
    // checked straight after building, before any press.
    store->setSystemDataTable(c.key, c.storedAtStart);
    gd->dataInit();
    buildHud();
    EXPECT_EQ(label()->text(), c.textAtStart);
    EXPECT_EQ(btn()->normalImage(), c.normalAtStart);
    // Both images are copied before the first press, as the presses swap them on the button.
    const std::string normalAtStart = btn()->normalImage(), pressedAtStart = btn()->pressedImage();
    openOptions();
    // The first press flips and the second restores: a setting stored as 1 goes to 0, then back to
    // 1. Pressing twice shows that the switch works in both directions from either starting value.
    for (int press = 1; press <= 2; ++press) {
        tap(btn());
        const bool flipped = press % 2 == 1;
        EXPECT_EQ(store->getSystemData(c.key), flipped ? 1 - c.storedAtStart : c.storedAtStart) << press;
        EXPECT_EQ(label()->text() == c.textAtStart, !flipped) << press;
        // A switch shows its state in the normal image and the opposite in the pressed one.
        EXPECT_EQ(btn()->normalImage(), flipped ? pressedAtStart : normalAtStart) << press;
        EXPECT_EQ(btn()->pressedImage(), flipped ? normalAtStart : pressedAtStart) << press;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTest,
    ::testing::Values(
        SwitchCase{"sound", UserData::kMute, 0, "On", "texture/option/mutebtn.png"},
        SwitchCase{"night", UserData::kNightMode, 1, "Off", "texture/option/nightmodebtn_s.png"},
        SwitchCase{"speed", UserData::kSuperSpeedOn, 1, "On", "texture/option/simplemodebtn.png"},
        SwitchCase{"speed_off", UserData::kSuperSpeedOn, 0, "Off", "texture/option/simplemodebtn_s.png"},
        SwitchCase{"marks", UserData::kElementMark, 0, "Off", "texture/option/elementmarkbtn_s.png"},
        SwitchCase{"marks_on", UserData::kElementMark, 1, "On", "texture/option/elementmarkbtn.png"}),
    CaseName());

// With w / 2 = 621 and h / 2 = 1104, Main Menu stands at y 954, Give Up at 804 and the marks bar
// at 654, in steps of 150. The overlap checks use world bounds instead, with y growing upwards and
// the view not scrolled, so the panel lies below zero there.
TEST_F(OptionLayerTest, TheMarksSwitchStandsUnderGiveUpAndTheRowsAboveStayPut) {
    buildHud();
    const float w = 1242, h = 2208;
    // In the panel's own space: three switch bars, two buttons, then the new bar one step lower.
    EXPECT_EQ(panel()->getMarkBar()->position(), (eng::Vec2{w / 2, h / 2 - 450}));
    EXPECT_EQ(panel()->getGiveUpBtn()->position(), (eng::Vec2{w / 2, h / 2 - 300}));
    EXPECT_EQ(panel()->getMainMenuBtn()->position(), (eng::Vec2{w / 2, h / 2 - 150}));
    const eng::Rect bar = panel()->getMarkBar()->boundsInWorld();
    const eng::Rect giveUp = panel()->getGiveUpBtn()->boundsInWorld();
    EXPECT_LT(bar.origin.y + bar.size.height, giveUp.origin.y) << "the bar overlaps Give Up";
    // The credits below keep their place and stay clear of the bar.
    EXPECT_GT(bar.origin.y, -h + 384 + 150) << "the bar overlaps the credits";
    const eng::Rect btn = panel()->getMarkBtn()->boundsInWorld();
    EXPECT_NEAR(btn.origin.x + btn.size.width, bar.origin.x + bar.size.width + 5, 0.01)
        << "the switch overhangs its bar like the others";
}

// The dice hang directly under root and are not handed to the panel, so the switch has to reach
// them by itself. No frame runs between a tap and its checks, so the marks must change at once.
TEST_F(OptionLayerTest, TheMarksSwitchActsAtOnceOnEveryDieAndOnTheStrip) {
    buildHud();
    auto* red = eng::create<DiceTower>(0, 3);
    auto* logo = eng::create<DiceTower>(4, 7);
    root->addChild(red);
    root->addChild(logo);
    ProgressNoads* strip = hud->getProgressNoads();
    ASSERT_NE(strip, nullptr);
    // A die gets its mark sprite when marks are first needed and keeps it hidden after switching
    // off, so null is right here but not at the end. The strip has its sprites from the start and
    // just shows or hides them.
    EXPECT_EQ(red->getMarkSpr(), nullptr) << "no mark is made while the switch is off";
    EXPECT_FALSE(strip->getMarkSpr(0)->visible());
    openOptions();

    tap(panel()->getMarkBtn());
    ASSERT_TRUE(gd->isElementMark);
    for (DiceTower* die : {red, logo}) {
        ASSERT_NE(die->getMarkSpr(), nullptr);
        EXPECT_TRUE(die->getMarkSpr()->visible());
        EXPECT_EQ(die->getMarkSpr()->image(), DiceTower::markImage(die->getColorIndex()));
    }
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(strip->getMarkSpr(c)->visible()) << c;
        EXPECT_EQ(strip->getMarkSpr(c)->image(), DiceTower::markImage(c));
    }
    // A die made afterwards shows its mark from the start.
    auto* later = eng::create<DiceTower>(2, 1);
    root->addChild(later);
    ASSERT_NE(later->getMarkSpr(), nullptr);
    EXPECT_TRUE(later->getMarkSpr()->visible());

    tap(panel()->getMarkBtn());
    EXPECT_FALSE(gd->isElementMark);
    EXPECT_EQ(store->getSystemData(UserData::kElementMark), 0);
    // later was made after the first tap, so this also shows that dice created while the switch is
    // on follow it when it goes off.
    for (DiceTower* die : {red, logo, later}) EXPECT_FALSE(die->getMarkSpr()->visible());
    for (int c = 0; c < 6; ++c) EXPECT_FALSE(strip->getMarkSpr(c)->visible()) << c;
}

TEST_F(OptionLayerTest, SpeedSwitchSetsTheFastFactorOfTheNextHold) {
    buildHud();
    ASSERT_TRUE(panel()->getIsSpeedeMode()) << "a fresh store has speed mode on";
    openOptions();
    tap(panel()->getSpeedBtn());
    EXPECT_FALSE(panel()->getIsSpeedeMode());
    EXPECT_EQ(store->getSystemData(UserData::kSuperSpeedOn), 0);
}

// No frame has run when the opacity is read, so a dimmer that was stored as on must start at its
// full 140 without the fade that a press brings.
TEST_F(OptionLayerTest, NightDimmerStoredOnShowsFromTheFirstFrame) {
    store->setSystemDataTable(UserData::kNightMode, 1);
    buildHud();
    ASSERT_NE(panel()->getNightDimSpr(), nullptr);
    EXPECT_EQ(panel()->getNightDimSpr()->opacity(), 140);
    // Two screens high from the bottom of the options screen: it covers the battle view too.
    const eng::Rect r = panel()->getNightDimSpr()->boundsInWorld();
    // From y = -2208 upwards over 4416 units, the dimmer ends at y = 2208, the top of the battle
    // view.
    EXPECT_NEAR(r.origin.y, -2208, 0.01f);
    EXPECT_NEAR(r.size.height, 2 * 2208, 0.01f);
    EXPECT_NEAR(r.size.width, 1242, 0.01f);
    EXPECT_EQ(panel()->getNightDimSpr()->globalOrder(), 29);
}

TEST_F(OptionLayerTest, NightDimmerFadesOutAndANewOneFadesIn) {
    store->setSystemDataTable(UserData::kNightMode, 1);
    buildHud();
    openOptions();
    // The reference keeps the sprite alive: the panel forgets it on the tap and the tree drops it
    // after the fade, yet its opacity and parent are still read below.
    eng::RefPtr<eng::Sprite> first = panel()->getNightDimSpr();
    tap(panel()->getNightBtn());
    EXPECT_EQ(panel()->getNightDimSpr(), nullptr);
    // The fade is under way at 0.25 s and over by 0.55 s. The panel's getter is already null
    // during it, so a new dimmer can be made without touching the old one.
    frames(0.25f);
    EXPECT_GT(first->opacity(), 0);
    EXPECT_LT(first->opacity(), 140);
    frames(0.3f);
    EXPECT_EQ(first->parent(), nullptr) << "the dimmer removes itself after its fade";

    tap(panel()->getNightBtn());
    ASSERT_NE(panel()->getNightDimSpr(), nullptr);
    EXPECT_EQ(panel()->getNightDimSpr()->opacity(), 0);
    frames(0.55f);
    EXPECT_EQ(panel()->getNightDimSpr()->opacity(), 140);
}

// Closing must lead back to PlayState::Options, whereas the page opened from the HUD returns to
// Playing. The last tap confirms that the view is still the options view, where the start button
// scrolls up; the state changes with the tap, before the scroll has run.
TEST_F(OptionLayerTest, HowToFromTheOptionsReturnsToTheOptionsView) {
    buildHud();
    openOptions();
    const int before = clicks();
    tap(panel()->getHowToBtn());
    ASSERT_NE(panel()->getHowToPopUp(), nullptr);
    EXPECT_EQ(gd->playState, PlayState::Waiting);
    EXPECT_EQ(clicks(), before + 1);
    frames(0.3f);
    tap(panel()->getHowToPopUp()->getCloseBtn());
    EXPECT_EQ(gd->playState, PlayState::Options);
    frames(0.3f);
    EXPECT_EQ(panel()->getHowToPopUp()->parent(), nullptr);
    // Still the options view: the up button scrolls back to the battle.
    tap(hud->getStartBtn());
    EXPECT_EQ(gd->playState, PlayState::Playing);
}

TEST_F(OptionLayerTest, GiveUpMarksANewRunAndLeavesOnce) {
    // Stored as 0 first, so that the 1 expected below can come from nothing but the button.
    store->setSystemDataTable(UserData::kNewGame, 0);
    buildHud();
    openOptions();
    tap(panel()->getGiveUpBtn());
    EXPECT_EQ(store->getSystemData(UserData::kNewGame), 1);
    EXPECT_TRUE(panel()->getIsLeaving());
    EXPECT_EQ(hud->getMenu()->localOrder(), 30) << "the HUD's buttons stay above the panel while leaving";
}

// The counterpart of Give Up: from the same stored 0, both buttons leave, but this one must not
// mark a new run.
TEST_F(OptionLayerTest, MainMenuKeepsTheStoredRun) {
    store->setSystemDataTable(UserData::kNewGame, 0);
    buildHud();
    openOptions();
    tap(panel()->getMainMenuBtn());
    EXPECT_EQ(store->getSystemData(UserData::kNewGame), 0);
    EXPECT_TRUE(panel()->getIsLeaving());
}

TEST_F(OptionLayerTest, BackgroundIsThemedAndTitled) {
    store->setSystemDataTable(UserData::kHidden, 19);
    buildHud();
    bool titled = false;
    // The title and the background sprites are looked for two levels down, among the children of
    // the panel's children. The casts give null for other node types, hence the checks before use.
    for (eng::Node* n : panel()->children()) {
        for (eng::Node* m : n->children()) {
            auto* l = dynamic_cast<eng::Label*>(m);
            if (l && l->text() == "Option") titled = true;
            auto* s = dynamic_cast<eng::Sprite*>(m);
            if (s && s->image() == "texture/share/pixel.png") {
                EXPECT_EQ(s->tint(), (eng::Color3{255, 229, 116}));
            }
        }
    }
    EXPECT_TRUE(titled);
}

}  // namespace
