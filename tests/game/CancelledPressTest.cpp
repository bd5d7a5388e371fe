// Presses the system takes away (a call, the notification shade), delivered as the backends deliver
// them: a down, moves, then a cancel through the engine's dispatch. No button of the HUD, the upgrade
// panel or the options panel acts, clicks or stays pressed; a held fast button lets go and an upgrade
// button's balloon goes away.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "game/GameUiLayer.h"
#include "game/HudFixture.h"
#include "game/InfoBalloon.h"
#include "game/OptionLayer.h"
#include "game/UpgradeDoc.h"
#include "support/CaseName.h"

namespace {

constexpr int kFinger = 4;

// What any action of the HUD's buttons would change.
struct HudState {
    PlayState playState;
    bool isWave;
    int64_t coins;
    std::array<int64_t, TransUtils::kColorCount> levels;
    std::array<int64_t, 4> switches;
    int startCalls, spawnCalls;
    size_t sounds;
    eng::Scene* running;
    bool operator==(const HudState&) const = default;
};

struct PressCase {
    const char* name;
    std::function<eng::ImageButton*(GameUiLayer*)> button;
    bool inOptions;  // pressed in the options view rather than between waves
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class CancelledPressTest : public HudFixture, public ::testing::WithParamInterface<PressCase> {
public:
    static eng::InputDispatcher& input() { return eng::Director::get().input(); }

    HudState state() {
        HudState s{};
        s.playState = gd->playState;
        s.isWave = gd->isWave;
        s.coins = gd->coin->getNum();
        for (int c = 0; c < TransUtils::kColorCount; ++c)
            s.levels[static_cast<size_t>(c)] = gd->upgradeLevel[static_cast<size_t>(c)]->getNum();
        const char* keys[] = {UserData::kMute, UserData::kNightMode, UserData::kSuperSpeedOn,
                              UserData::kElementMark};
        for (size_t i = 0; i < s.switches.size(); ++i) s.switches[i] = store->getSystemData(keys[i]);
        s.startCalls = startCalls;
        s.spawnCalls = spawnCalls;
        s.sounds = eng::Audio::get().started().size();
        s.running = eng::Director::get().runningScene();
        return s;
    }
};

TEST_P(CancelledPressTest, ACancelledPressDoesNothingAndLeavesTheButtonUp) {
    const PressCase& c = GetParam();
    setCoins(100000);
    buildHud();
    frames(0.6f);
    if (c.inOptions) {
        tap(hud->getOptionBtn());
        frames(0.6f);
        ASSERT_EQ(gd->playState, PlayState::Options);
    }
    eng::ImageButton* b = c.button(hud);
    const HudState before = state();

    const eng::Vec2 at = centreOf(b);
    input().touchDown(kFinger, at);
    ASSERT_TRUE(b->isPressed()) << "the press reached the button";
    input().touchMove(kFinger, at + eng::Vec2{0, 2000});
    EXPECT_FALSE(b->isPressed());
    input().touchMove(kFinger, at + eng::Vec2{1, 1});
    EXPECT_TRUE(b->isPressed());
    input().touchCancel(kFinger);
    frames(0.6f);

    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(b->currentImage(), b->normalImage());
    EXPECT_TRUE(state() == before) << "no action, no click, no stored setting";
    // The menu it sits in takes the next press as ever.
    input().touchDown(kFinger, at);
    EXPECT_TRUE(b->isPressed());
    input().touchCancel(kFinger);
}

eng::ImageButton* upgrade(GameUiLayer* h, int c) { return h->getUpgradeDoc()->getColorBtn(c); }

INSTANTIATE_TEST_SUITE_P(
    Buttons, CancelledPressTest,
    ::testing::Values(
        PressCase{"start", [](GameUiLayer* h) { return h->getStartBtn(); }, false},
        PressCase{"spawn", [](GameUiLayer* h) { return h->getSpawnBtn(); }, false},
        PressCase{"options", [](GameUiLayer* h) { return h->getOptionBtn(); }, false},
        PressCase{"upgrade_fire", [](GameUiLayer* h) { return upgrade(h, 0); }, false},
        PressCase{"upgrade_speed", [](GameUiLayer* h) { return upgrade(h, 5); }, false},
        PressCase{"sound", [](GameUiLayer* h) { return h->getOptionLayer()->getMuteBtn(); }, true},
        PressCase{"night", [](GameUiLayer* h) { return h->getOptionLayer()->getNightBtn(); }, true},
        PressCase{"speed_mode", [](GameUiLayer* h) { return h->getOptionLayer()->getSpeedBtn(); }, true},
        PressCase{"marks", [](GameUiLayer* h) { return h->getOptionLayer()->getMarkBtn(); }, true},
        PressCase{"main_menu", [](GameUiLayer* h) { return h->getOptionLayer()->getMainMenuBtn(); }, true},
        PressCase{"give_up", [](GameUiLayer* h) { return h->getOptionLayer()->getGiveUpBtn(); }, true},
        PressCase{"how_to", [](GameUiLayer* h) { return h->getOptionLayer()->getHowToBtn(); }, true}),
    CaseName());

// Held to read what a colour does: the balloon shows while held and goes when the press is taken
// away, and the colour is not bought.
TEST_F(CancelledPressTest, ACancelledLongPressOnAnUpgradeHidesItsBalloonAndBuysNothing) {
    setCoins(100000);
    buildHud();
    frames(0.6f);
    InfoBalloon* balloon = hud->getUpgradeDoc()->getInfoBalloon();
    eng::ImageButton* b = upgrade(hud, 3);
    const HudState before = state();
    const eng::Vec2 at = centreOf(b);
    input().touchDown(kFinger, at);
    input().touchMove(kFinger, at + eng::Vec2{3, -2});
    frames(0.5f);
    ASSERT_TRUE(balloon->getIsOn());
    ASSERT_EQ(balloon->getType(), 3);

    input().touchCancel(kFinger);
    frames(kFrame);
    EXPECT_FALSE(balloon->getIsOn());
    frames(0.3f);
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 0);
    EXPECT_TRUE(state() == before) << "nothing bought, nothing clicked";
}

// The fast button acts while held: a cancelled hold lets the battle go back to its normal speed.
TEST_F(CancelledPressTest, ACancelledHoldOfTheFastButtonLetsTheBattleSlowDown) {
    buildHud();
    frames(0.6f);
    tap(hud->getStartBtn());
    gd->waveEnemyCnt = 10;
    frames(0.6f);
    const eng::Vec2 at = centreOf(hud->getFastBtn());
    input().touchDown(kFinger, at);
    input().touchMove(kFinger, at + eng::Vec2{2, 2});
    frames(0.2f);
    ASSERT_GT(gd->gameSpeed, 1.0f);

    input().touchCancel(kFinger);
    frames(kFrame);
    EXPECT_FLOAT_EQ(gd->gameSpeed, 1.0f);
    EXPECT_EQ(hud->getFastLabel()->text(), "x1");
    EXPECT_EQ(hud->getFastBtn()->normalImage(), "texture/ui/fastbtn.png");
    EXPECT_FALSE(hud->getFastBtn()->isPressed());
}

}  // namespace
