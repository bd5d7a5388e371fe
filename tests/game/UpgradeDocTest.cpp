// The upgrade panel and the coin counter: column layout, texts with their decorations, affordability
// shades, buying with its store writes, and the balloon that shows while a button is held.
#include <gtest/gtest.h>

#include <string>

#include "game/CoinLabel.h"
#include "game/HudFixture.h"
#include "game/InfoBalloon.h"
#include "game/UpgradeDoc.h"
#include "support/CaseName.h"

namespace {

class UpgradeDocTest : public HudFixture {
public:
    UpgradeDoc* doc() const { return hud->getUpgradeDoc(); }
    // The shade is a child of the colour's button and is found by its tag; it is what darkens a
    // button whose cost the coins don't cover.
    eng::Node* shade(int c) const { return doc()->getColorBtn(c)->childByTag(UpgradeDoc::kShadeTag); }
    // Sets the level directly in the game state, so no coins are taken and nothing is stored.
    void setLevel(int c, int64_t level) { gd->upgradeLevel[static_cast<size_t>(c)]->initNum(level); }
    int64_t level(int c) const { return gd->upgradeLevel[static_cast<size_t>(c)]->getNum(); }
};

TEST_F(UpgradeDocTest, ColumnsAreSpreadEvenlyOverTheSpan) {
    // Neighbouring columns are 172.857 apart, which is 1210 / 7: the six centres cut the stretch
    // from 16 to 1226 into seven equal gaps. Column 0 is 16 + 172.857 = 188.86.
    const float expected[] = {188.86f, 361.71f, 534.57f, 707.43f, 880.29f, 1053.14f};
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(UpgradeDoc::columnX(c), expected[c], 0.01f) << c;
}

// One button's state and the texts expected for it. The costs in the table follow 100 * level *
// (level + 1) / 2, so level 10 gives 100 * 10 * 11 / 2 = 5,500.
struct TextCase {
    int colour;
    int64_t level;
    const char* levelText;
    const char* damage;
    const char* element;
    const char* cost;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase; without it a failure would print the struct as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << "colour " << c.colour << ", level " << c.level; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from HudFixture.
class UpgradeTextTest : public UpgradeDocTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(UpgradeTextTest, ButtonShowsLevelDamageElementAndCost) {
    const TextCase& c = GetParam();
    setLevel(c.colour, c.level);
    // Built after the level is set and checked without running a frame, so the texts must already
    // be right when the panel is made.
    buildHud();
    EXPECT_EQ(doc()->getLevelLabel(c.colour)->text(), c.levelText);
    EXPECT_EQ(doc()->getDemageLabel(c.colour)->text(), c.damage);
    EXPECT_EQ(doc()->getElementLabel(c.colour)->text(), c.element);
    EXPECT_EQ(doc()->getCoinLabel(c.colour)->text(), c.cost);
}

// Element texts differ in form by colour: a plain number, a negative or positive percentage, or a
// multiplier. Colours 0 and 2 appear at two levels to pin the growth too: 200 to 650 is 50 a
// level, -2% to -11% is one point a level.
INSTANTIATE_TEST_SUITE_P(Colours, UpgradeTextTest,
                         ::testing::Values(TextCase{0, 1, "Lv.1", "1", "200", "100"},
                                           TextCase{0, 10, "Lv.10", "10", "650", "5,500"},
                                           TextCase{1, 4, "Lv.4", "4", "3", "1,000"},
                                           TextCase{2, 1, "Lv.1", "1", "-2%", "100"},
                                           TextCase{2, 10, "Lv.10", "10", "-11%", "5,500"},
                                           TextCase{3, 5, "Lv.5", "5", "2", "1,500"},
                                           TextCase{4, 3, "Lv.3", "3", "2%", "600"},
                                           TextCase{5, 6, "Lv.6", "6", "x3", "2,100"}),
                         CaseName());

TEST_F(UpgradeDocTest, CostIconKeepsJustLeftOfItsCentredCostAsItGrows) {
    setLevel(0, 3);
    // Exactly the cost of level 3, so the tap below can buy level 4, whose cost of 1,000 is a
    // wider text.
    setCoins(600);
    buildHud();
    frames(0.6f);
    // Returns the space between the icon's right edge and the cost's left edge. Its own checks run
    // on both calls, so the centring and icon size are tested before and after the text grows.
    auto gapLeftOfCost = [this] {
        const eng::Rect icon = doc()->getCoinSpr(0)->boundsInWorld();
        const eng::Rect cost = doc()->getCoinLabel(0)->boundsInWorld();
        EXPECT_NEAR(cost.origin.x + cost.size.width / 2, UpgradeDoc::columnX(0) + 17.5f, 0.01f);
        EXPECT_NEAR(icon.size.width, 30, 0.01f);
        return cost.origin.x - (icon.origin.x + icon.size.width);
    };
    const float before = gapLeftOfCost();
    tap(doc()->getColorBtn(0));
    // An assertion, because equal gaps would prove nothing if the purchase had failed and the text
    // were unchanged.
    ASSERT_EQ(doc()->getCoinLabel(0)->text(), "1,000");
    const float after = gapLeftOfCost();
    EXPECT_GT(before, 0);
    EXPECT_LT(before, 10);
    EXPECT_NEAR(after, before, 0.01f) << "the icon follows its cost when the text grows";
}

TEST_F(UpgradeDocTest, ExactlyTheCostIsAffordableOneCoinLessIsShaded) {
    setCoins(100);
    buildHud();
    frames(0.6f);
    EXPECT_FALSE(shade(0)->visible());
    EXPECT_EQ(doc()->getColorBtn(0)->pressedImage(), "texture/ui/dice_s.png");

    setCoins(99);
    frames(0.4f);
    EXPECT_TRUE(shade(0)->visible());
    EXPECT_EQ(shade(0)->opacity(), 100);
    // The pressed picture depends on affordability as well as the shade, so both are checked on
    // each side of the limit.
    EXPECT_EQ(doc()->getColorBtn(0)->pressedImage(), "texture/dice/body.png");
    // A tap one coin short must change neither level nor coins.
    tap(doc()->getColorBtn(0));
    EXPECT_EQ(level(0), 1);
    EXPECT_EQ(gd->coin->getNum(), 99);

    setCoins(100);
    frames(0.4f);
    EXPECT_FALSE(shade(0)->visible());
    tap(doc()->getColorBtn(0));
    EXPECT_EQ(level(0), 2);
    EXPECT_EQ(gd->coin->getNum(), 0);
}

TEST_F(UpgradeDocTest, BuyingBetweenWavesChargesPopsAndStoresAtOnce) {
    setCoins(450);
    buildHud();
    frames(0.6f);
    // The count runs since launch and so may include earlier clicks; the check below looks at the
    // increase.
    const int clicks = soundCount("sound/btn.mp3");
    tap(doc()->getColorBtn(2));
    EXPECT_EQ(level(2), 2);
    // Level 1 costs 100, leaving 350 of 450. Level 2 then costs 300, so the second purchase
    // further down leaves 50.
    EXPECT_EQ(gd->coin->getNum(), 350);
    EXPECT_EQ(doc()->getLevelLabel(2)->text(), "Lv.2");
    EXPECT_EQ(doc()->getCoinLabel(2)->text(), "300");
    EXPECT_EQ(doc()->getElementLabel(2)->text(), "-3%");
    EXPECT_EQ(soundCount("sound/btn.mp3"), clicks + 1);
    // Read from the database file through a separate connection, so the values must really have
    // been written, not just held in memory.
    EXPECT_EQ(storedValue("UPGRADE2"), 2);
    EXPECT_EQ(storedValue("COIN"), 350);
    // The pop is sampled near its peak of 1.2 and again after 0.35 seconds in all, when it must
    // have settled back to 1.
    frames(0.15f);
    EXPECT_NEAR(doc()->getLevelLabel(2)->scale(), 1.2f, 0.01f);
    frames(0.2f);
    EXPECT_NEAR(doc()->getLevelLabel(2)->scale(), 1.0f, 0.01f);

    tap(doc()->getColorBtn(2));
    EXPECT_EQ(level(2), 3);
    EXPECT_EQ(gd->coin->getNum(), 50);
}

TEST_F(UpgradeDocTest, BuyingDuringAWaveStoresNothing) {
    setCoins(450);
    buildHud();
    frames(0.6f);
    gd->isWave = true;
    tap(doc()->getColorBtn(1));
    EXPECT_EQ(level(1), 2);
    // Zero means that nothing was written; a save would have put 2 and 350 here. The level in
    // memory has gone up all the same.
    EXPECT_EQ(storedValue("UPGRADE1"), 0);
    EXPECT_EQ(storedValue("COIN"), 0);
}

TEST_F(UpgradeDocTest, UpgradeReachesTheStoreAllOrNothing) {
    setCoins(450);
    buildHud();
    frames(0.6f);
    // The trigger aborts an update that touches COIN. Level and coins must therefore go in
    // together: a separate level update would succeed and leave an upgrade nobody paid for.
    failUpdatesOf("COIN");
    tap(doc()->getColorBtn(4));
    EXPECT_EQ(level(4), 2);
    EXPECT_EQ(storedValue("UPGRADE4"), 0)
        << "the level must not be stored without the coins that paid for it";
}

TEST_F(UpgradeDocTest, NoPurchaseWhileTheBattleWaitsOrTheSaveIsPending) {
    setCoins(1000);
    buildHud();
    frames(0.6f);
    for (PlayState state : {PlayState::Waiting, PlayState::Over, PlayState::Options}) {
        gd->playState = state;
        // Called directly, past the button and its touch handling, so the refusal has to come from
        // upgradeComplete itself. The 1000 coins cover the cost of 100, which leaves the state as
        // the only reason to refuse.
        doc()->upgradeComplete(0);
    }
    gd->playState = PlayState::Playing;
    // With the play state back to Playing, this flag alone must block the purchase.
    gd->isWaveClear = true;
    doc()->upgradeComplete(0);
    EXPECT_EQ(level(0), 1);
    EXPECT_EQ(gd->coin->getNum(), 1000);
}

TEST_F(UpgradeDocTest, HoldingAButtonShowsItsBalloonAboveTheColumn) {
    buildHud();
    frames(0.6f);
    InfoBalloon* balloon = doc()->getInfoBalloon();
    // Kept so that the release lands on the same point as the press.
    const eng::Vec2 at = centreOf(doc()->getColorBtn(2));
    down(at);
    frames(0.1f);
    EXPECT_TRUE(balloon->getIsOn());
    EXPECT_EQ(balloon->getType(), 2);
    EXPECT_EQ(balloon->getBalloonSpr()->image(), "texture/balloon/2.png");
    const eng::Rect r = balloon->getBalloonSpr()->boundsInWorld();
    EXPECT_NEAR(r.origin.x + r.size.width / 2, UpgradeDoc::columnX(2), 0.01f);
    EXPECT_NEAR(r.origin.y, 250, 0.01f);
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 255);

    up(at);
    // One frame is enough for the balloon to count as off, while its picture still needs the fade
    // time below to vanish.
    frames(kFrame);
    EXPECT_FALSE(balloon->getIsOn());
    frames(0.12f);
    EXPECT_EQ(balloon->getBalloonSpr()->opacity(), 0);
}

TEST_F(UpgradeDocTest, CoinCounterFollowsTheCoins) {
    setCoins(1234);
    buildHud();
    CoinLabel* counter = hud->getCoinLabel();
    EXPECT_EQ(counter->getLabel()->text(), "1,234");
    // Changes the coins without telling the counter, which must notice the new value within one
    // frame.
    gd->coin->sumNum(-234);
    frames(kFrame);
    EXPECT_EQ(counter->getLabel()->text(), "1,000");
    // More coins than 32 bits hold still show in full.
    setCoins(5000000000LL);
    frames(kFrame);
    EXPECT_EQ(counter->getLabel()->text(), "5,000,000,000");
}

}  // namespace
