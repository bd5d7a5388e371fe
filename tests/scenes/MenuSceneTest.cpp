// The menu: the saved run and the best wave as shown, the rating question once, both start buttons
// (once), the dock's services and the back key.

#include <gmock/gmock.h>

#include <algorithm>

#include "SceneFixture.h"
#include "bridge/DeviceCommunicator.h"
#include "bridge/GSCommunicator.h"
#include "game/GameScene.h"
#include "model/DiceData.h"
#include "model/ProgressData.h"
#include "scenes/MenuBoardBg.h"
#include "scenes/MenuDoc.h"
#include "scenes/RateUsPopUP.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Plain aggregate, so the order of its fields fixes how the brace lists read: {12, 5, 1} is cell
// 12, colour 5, one pip.
struct SavedDie {
    int cell, colour, pips;
};

class MenuSceneTest : public SceneFixture {
protected:
    // Stores a run in progress on `stage` with the given dice (cell, colour, pips).
    void saveRun(int64_t stage, const std::vector<SavedDie>& dice) {
        // With this flag at 0 the menu treats the stored record as a run to go on with. The end of
        // a run sets it back to 1, and the saved wave then disappears from the menu.
        store()->setSystemDataTable(UserData::kNewGame, 0);
        // Cells not listed are left as the store has them, so the dice counts in the tests rely on
        // the fixture's fresh store.
        for (const SavedDie& d : dice) {
            DiceData data(true, d.colour, d.pips);
            store()->setGameRecrodDiceData(UserData::kRecordSlot, d.cell, &data);
        }
        // The tests of this class check the stage alone; nothing here reads back the 100 or the 2.
        ProgressData progress(stage, 100, 2);
        store()->setGameRecrodProgressData(UserData::kRecordSlot, &progress);
    }

    // Looks at the menu's direct children, not the whole tree as nodesOf does. The result is in
    // child order, so a test that wants a certain die has to search by its cell.
    std::vector<DiceTower*> menuDice(MenuScene* menu) const {
        std::vector<DiceTower*> out;
        for (eng::Node* child : menu->children())
            if (auto* d = dynamic_cast<DiceTower*>(child)) out.push_back(d);
        return out;
    }
};

// SetUp has put the best wave at 0, which also keeps the rating question away. Without a saved run
// the wave label is not created at all, hence the null check instead of a check for empty text.
TEST_F(MenuSceneTest, AFreshPlayerSeesNoSavedRunAndTopWaveZero) {
    MenuScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getWaveLabel(), nullptr);
    EXPECT_THAT(menuDice(menu), IsEmpty());
    ASSERT_NE(menu->getTopWaveLabel(), nullptr);
    EXPECT_EQ(menu->getTopWaveLabel()->text(), "Top Wave 0");
    EXPECT_EQ(menu->getStartLabel()->text(), "Start");
    EXPECT_TRUE(showsLabel("T A L V E X"));
    EXPECT_EQ(menu->getBoardPic()->getCellSprs().size(), 25u);
    EXPECT_THAT(nodesOf<RateUsPopUP>(), IsEmpty());
}

TEST_F(MenuSceneTest, TheSavedWaveIsPlainDigitsWhileTheBestWaveIsGrouped) {
    saveRun(1234, {{0, 2, 3}, {12, 5, 1}, {24, 0, 6}});
    store()->setSystemDataTable(UserData::kBestStage, 1234);
    // A best wave of 1234 would bring up the rating question, so it is switched off to leave the
    // menu by itself.
    store()->setSystemDataTable(UserData::kRateRate, 0);
    MenuScene* menu = showMenu();
    ASSERT_NE(menu->getWaveLabel(), nullptr);
    EXPECT_EQ(menu->getWaveLabel()->text(), "Wave 1234");
    EXPECT_EQ(menu->getTopWaveLabel()->text(), "Top Wave 1,234");

    std::vector<DiceTower*> dice = menuDice(menu);
    ASSERT_EQ(dice.size(), 3u);
    struct Expected {
        int cell, colour, pips;
    };
    for (const Expected& e : std::vector<Expected>{{0, 2, 3}, {12, 5, 1}, {24, 0, 6}}) {
        SCOPED_TRACE(e.cell);
        // Found by cell because the order of the menu's children is not part of what is tested.
        auto it =
            std::find_if(dice.begin(), dice.end(), [&](DiceTower* d) { return d->getPosIndex() == e.cell; });
        ASSERT_NE(it, dice.end());
        EXPECT_EQ((*it)->getColorIndex(), e.colour);
        EXPECT_EQ((*it)->getDiceDotNum(), e.pips);
        EXPECT_EQ((*it)->position(), TransUtils::diceIndexToWorldPos(e.cell));
        // The order falls as the cell index rises: cell 0 gets 25, cell 12 gets 13 and cell 24
        // gets 1.
        EXPECT_EQ((*it)->localOrder(), 25 - e.cell);
    }
    // Dice on the menu do not count towards the battle's pip totals.
    EXPECT_FALSE(gd->isCountDot);
}

TEST_F(MenuSceneTest, TheSavedRunShowsTheElementMarksWhenTheyAreSwitchedOn) {
    saveRun(7, {{0, 2, 3}, {12, 5, 1}, {17, 3, 7}});
    // The switch has to be in the store before dataInit runs, and both have to come before the
    // menu builds its dice.
    store()->setSystemDataTable(UserData::kElementMark, 1);
    gd->dataInit();  // what a launch reads from the store
    std::vector<DiceTower*> dice = menuDice(showMenu());
    ASSERT_EQ(dice.size(), 3u);
    for (DiceTower* die : dice) {
        SCOPED_TRACE(die->getPosIndex());
        ASSERT_NE(die->getMarkSpr(), nullptr);
        EXPECT_TRUE(die->getMarkSpr()->visible());
        // The mark follows the die's colour, not its pips: the die on cell 17 needs the image for
        // colour 3 although it has 7 pips.
        EXPECT_EQ(die->getMarkSpr()->image(), DiceTower::markImage(die->getColorIndex()));
    }
}

// The stored best wave and rating flag before the menu is built, and whether the question should
// then appear.
struct RateCase {
    int64_t best;
    int64_t rateRate;
    bool asked;
};

TEST_F(MenuSceneTest, TheRatingQuestionComesOncePastWaveTwenty) {
    // Both conditions must hold. A best of 20 is still too low and 21 is enough, but 21 with the
    // flag at 0 stays silent.
    const std::vector<RateCase> cases = {
        {20, 1, false}, {21, 1, true}, {21, 0, false}, {500, 1, true}, {0, 1, false},
    };
    // Both values are written again on each pass, since a row that asked leaves the flag at 0 for
    // the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << " rate " << c.rateRate);
        store()->setSystemDataTable(UserData::kBestStage, c.best);
        store()->setSystemDataTable(UserData::kRateRate, c.rateRate);
        showMenu();
        EXPECT_EQ(nodesOf<RateUsPopUP>().size(), c.asked ? 1u : 0u);
        // Showing the question already clears the flag, before any answer. For {21, 1} it goes
        // from 1 to 0; for {20, 1} it stays 1, so the question can still come later.
        EXPECT_EQ(store()->getSystemData(UserData::kRateRate), c.asked ? 0 : c.rateRate);
        // Built again, the menu does not ask again.
        showMenu();
        EXPECT_THAT(nodesOf<RateUsPopUP>(), IsEmpty());
    }
}

struct UnsetPagesCase {
    const char* rate;
    const char* social;
};

TEST_F(MenuSceneTest, APageThePlatformLacksIsNeverOffered) {
    const std::vector<UnsetPagesCase> cases = {
        {"", ""}, {kTestRateUrl, ""}, {"", kTestSocialUrl}, {kTestRateUrl, kTestSocialUrl}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate '" << c.rate << "' social '" << c.social << "'");
        // Must come before showMenu, because the menu decides while it is built what to offer.
        // SetUp puts both pages back for the next test.
        DeviceCommunicator::overrideUrls(c.rate, c.social);
        // A best of 21 with the flag at 1 is a state in which the question is due, so a missing
        // question can be blamed on the page alone.
        store()->setSystemDataTable(UserData::kBestStage, 21);
        store()->setSystemDataTable(UserData::kRateRate, 1);
        MenuScene* menu = showMenu();
        bool rate = c.rate[0] != '\0', social = c.social[0] != '\0';
        // The question is asked only with a page to rate on; unasked, its flag is left for later.
        EXPECT_EQ(nodesOf<RateUsPopUP>().size(), rate ? 1u : 0u);
        EXPECT_EQ(store()->getSystemData(UserData::kRateRate), rate ? 0 : 1);
        // An open question keeps touches from the menu, so it has to go before the dock is tapped
        // below.
        for (RateUsPopUP* popup : nodesOf<RateUsPopUP>()) popup->removeFromParent();

        MenuDoc* doc = menu->getMenuDoc();
        EXPECT_EQ(doc->getFacebookBtn()->visibleInTree(), social);
        Communicator::clearCalls();
        // Taps the fixed place of the first slot whether or not the button is visible, which also
        // proves that a hidden button does not react.
        tap({MenuDoc::buttonX(0), 160});
        frames(0.1f);
        EXPECT_EQ(javaMethods(), social ? std::vector<std::string>{"goUrlLink"} : std::vector<std::string>{});
        // The other buttons stand where they always do.
        eng::ImageButton* others[] = {doc->getShareBtn(), doc->getRankBtn(), doc->getUpjuckBtn()};
        // Slot 0 belongs to the social button, so share, rank and Upjuck are expected in slots 1,
        // 2 and 3 even when slot 0 is hidden.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(centreOf(others[i]).x, MenuDoc::buttonX(i + 1), 0.5f);
    }
}

TEST_F(MenuSceneTest, StartLeadsToABattleOnceWhateverThePresses) {
    MenuScene* menu = showMenu();
    eng::Vec2 start = centreOf(menu->getPlayBtn());
    tap(start);
    // The first tap has already begun the change while the menu is still the running scene, so
    // this one must not begin another.
    tap(start);
    EXPECT_TRUE(menu->getIsSceneChange());
    EXPECT_EQ(runningLayerName(), "MenuScene");
    frames(0.6f);
    ASSERT_EQ(runningLayerName(), "GameScene");
    // Kept to compare by address: a second change caused by the extra tap would put a different
    // scene here within the next second.
    eng::Scene* battle = eng::Director::get().runningScene();
    frames(1.0f);
    EXPECT_EQ(eng::Director::get().runningScene(), battle);
    EXPECT_FALSE(gd->isHiddenStart);
    // A new run begins with one die.
    EXPECT_EQ(runningLayer<GameScene>()->getBoard()->getDices()->size(), 1u);
}

TEST_F(MenuSceneTest, LeavingFadesTheLabelsAndDisablesThreeDockButtons) {
    // The run needs no dice, but it must exist: without it getWaveLabel is null and the opacity
    // check below would dereference it.
    saveRun(3, {});
    MenuScene* menu = showMenu();
    menu->changeToGameScene(false);
    // Long enough for the fade to be nearly done, yet short of the 0.6 seconds after which other
    // tests expect the battle, so the menu's nodes can still be read.
    frames(0.45f);
    EXPECT_LT(menu->getStartLabel()->opacity(), 60);
    EXPECT_LT(menu->getTopWaveLabel()->opacity(), 60);
    EXPECT_LT(menu->getWaveLabel()->opacity(), 60);
    MenuDoc* doc = menu->getMenuDoc();
    EXPECT_FALSE(doc->getFacebookBtn()->isEnabled());
    EXPECT_FALSE(doc->getShareBtn()->isEnabled());
    EXPECT_FALSE(doc->getRankBtn()->isEnabled());
    EXPECT_TRUE(doc->getUpjuckBtn()->isEnabled());
    EXPECT_EQ(menu->getPlayBtn()->opacity(), 255);
}

TEST_F(MenuSceneTest, TheInvisibleRightEdgeButtonStartsWithTheHiddenBonus) {
    MenuScene* menu = showMenu();
    EXPECT_EQ(menu->getHiddenBtn()->opacity(), 0);
    // Just inside the right edge of the 1242 wide view. Zero opacity hides the button but does not
    // stop it from taking touches.
    tap({1230, 435});
    EXPECT_THAT(javaMethods(), ElementsAre("onToast"));
    EXPECT_EQ(Communicator::calls()[0].args, (std::vector<JavaArg>{std::string("Hidden Start !")}));
    EXPECT_TRUE(gd->isHiddenStart);
    frames(0.6f);
    GameScene* battle = runningLayer<GameScene>();
    ASSERT_NE(battle, nullptr);
    // A plain start gives one die, so the hidden bonus is one more.
    EXPECT_EQ(battle->getBoard()->getDices()->size(), 2u);
}

TEST_F(MenuSceneTest, APlainStartClearsAHiddenStartLeftFromBefore) {
    // Stands for a flag left by an earlier hidden start; the false passed below has to overwrite
    // it.
    gd->isHiddenStart = true;
    MenuScene* menu = showMenu();
    menu->changeToGameScene(false);
    EXPECT_FALSE(gd->isHiddenStart);
    EXPECT_THAT(javaMethods("onToast"), IsEmpty());
}

TEST_F(MenuSceneTest, TheBackKeyGoesToTheJavaSide) {
    showMenu();
    // A key other than back must pass without a call, so the single call expected at the end comes
    // from the back key.
    eng::Director::get().input().keyReleased(42);
    frames(kFrame);
    EXPECT_THAT(javaMethods(), IsEmpty());
    back();
    EXPECT_THAT(javaMethods(), ElementsAre("onBackKey"));
}

// A dock slot counted from the left, and the Java methods expected from one tap on it, in order.
struct DockCase {
    const char* name;
    int button;
    std::vector<std::string> methods;
};

TEST_F(MenuSceneTest, EachDockButtonReachesItsService) {
    store()->setSystemDataTable(UserData::kBestStage, 17);
    store()->setSystemDataTable(UserData::kRateRate, 0);
    // SetUp leaves the game service disconnected, and the leaderboard and achievements rows need
    // it.
    NativeGameService::reconnect();
    const std::vector<DockCase> cases = {
        {"social", 0, {"goUrlLink"}},
        {"share", 1, {"initShareIntent"}},
        {"leaderboard", 2, {"submitScore", "openLeaderBoard"}},
        {"achievements", 3, {"openAchievements"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene* menu = showMenu();
        MenuDoc* doc = menu->getMenuDoc();
        eng::ImageButton* buttons[] = {doc->getFacebookBtn(), doc->getShareBtn(), doc->getRankBtn(),
                                       doc->getUpjuckBtn()};
        EXPECT_NEAR(centreOf(buttons[c.button]).x, MenuDoc::buttonX(c.button), 0.5f);
        EXPECT_NEAR(centreOf(buttons[c.button]).y, 160, 0.5f);
        // Drops whatever was recorded so far, so the comparison sees the calls of this tap alone.
        Communicator::clearCalls();
        tap(centreOf(buttons[c.button]));
        frames(0.1f);
        EXPECT_EQ(javaMethods(), c.methods);
    }
}

TEST_F(MenuSceneTest, TheDockPassesTheStoredBestWave) {
    store()->setSystemDataTable(UserData::kBestStage, 17);
    store()->setSystemDataTable(UserData::kRateRate, 0);
    NativeGameService::reconnect();
    MenuScene* menu = showMenu();
    // Pressed first but expected last: the share call is recorded after the calls of the other two
    // buttons, once frames have run.
    menu->getMenuDoc()->onShareBtn();
    menu->getMenuDoc()->onRankBtn();
    menu->getMenuDoc()->onFacebookBtn();
    frames(0.1f);
    const auto& calls = Communicator::calls();
    // Rank makes two calls, submitScore and openLeaderBoard, and the others one each. The record
    // is not cleared after showMenu, so four also means that building the menu called nothing.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "submitScore");
    EXPECT_EQ(calls[0].args, (std::vector<JavaArg>{GSCommunicator::leaderboardId(), 17}));
    EXPECT_EQ(calls[2].args, (std::vector<JavaArg>{std::string(DeviceCommunicator::socialUrl())}));
    EXPECT_EQ(calls[3].method, "initShareIntent");
    EXPECT_EQ(calls[3].args, (std::vector<JavaArg>{17}));
}

TEST_F(MenuSceneTest, NightModeLaysADarkOverlayOnlyWhenOn) {
    for (int night : {0, 1}) {
        SCOPED_TRACE(night);
        store()->setSystemDataTable(UserData::kNightMode, night);
        MenuScene* menu = showMenu();
        if (night == 0) {
            // With night mode off there is no overlay node, rather than a transparent one.
            EXPECT_EQ(menu->getNightBg(), nullptr);
            continue;
        }
        ASSERT_NE(menu->getNightBg(), nullptr);
        EXPECT_EQ(menu->getNightBg()->opacity(), 140);
        EXPECT_EQ(menu->getNightBg()->tint(), eng::kBlack);
        EXPECT_FLOAT_EQ(menu->getNightBg()->globalOrder(), 2);
        eng::Rect r = menu->getNightBg()->boundsInWorld();
        // Inequalities, because the overlay may reach beyond the 1242 by 2208 view but must not
        // fall short of these edges.
        EXPECT_LE(r.origin.x, 0);
        EXPECT_GE(r.origin.x + r.size.width, 1242);
        EXPECT_GE(r.origin.y + r.size.height, 2208);
    }
}

// Starts each test with the question open over the menu. Both pointers belong to the running
// scene, so after the question closes the tests search the tree again instead of using popup.
class RateUsTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        // One past the last silent wave, 20. The rating flag is not written here, so the test
        // relies on a fresh store having it on.
        store()->setSystemDataTable(UserData::kBestStage, 21);
        menu = showMenu();
        // Guards the [0] below; a fatal failure in SetUp also keeps the test body from running.
        ASSERT_EQ(nodesOf<RateUsPopUP>().size(), 1u);
        popup = nodesOf<RateUsPopUP>()[0];
    }
    MenuScene* menu = nullptr;
    RateUsPopUP* popup = nullptr;
};

TEST_F(RateUsTest, WhileTheQuestionIsUpTheMenuTakesNoTouch) {
    EXPECT_TRUE(showsLabel("Rate Us ?"));
    tap(centreOf(menu->getPlayBtn()));
    tap({1230, 435});
    tap(centreOf(menu->getMenuDoc()->getUpjuckBtn()));
    // The time in which a start that got through would have reached the battle.
    frames(0.6f);
    EXPECT_FALSE(menu->getIsSceneChange());
    EXPECT_EQ(runningLayerName(), "MenuScene");
    EXPECT_THAT(javaMethods(), IsEmpty());
}

TEST_F(RateUsTest, NoClosesTheQuestionForGood) {
    tap(centreOf(popup->getNoBtn()));
    EXPECT_THAT(nodesOf<RateUsPopUP>(), IsEmpty());
    EXPECT_THAT(javaMethods(), IsEmpty());
    // Closing the question must start no sound.
    EXPECT_TRUE(audio->started().empty());
    // The menu takes touches again.
    tap(centreOf(menu->getPlayBtn()));
    EXPECT_TRUE(menu->getIsSceneChange());
}

TEST_F(RateUsTest, YesOpensTheStorePageAndCloses) {
    tap(centreOf(popup->getYesBtn()));
    EXPECT_THAT(nodesOf<RateUsPopUP>(), IsEmpty());
    // Fatal on a mismatch, since the first recorded call is read right after.
    ASSERT_THAT(javaMethods(), ElementsAre("goUrlLink"));
    EXPECT_EQ(Communicator::calls()[0].args,
              (std::vector<JavaArg>{std::string(DeviceCommunicator::storeUrl())}));
    EXPECT_TRUE(audio->started().empty());
}

}  // namespace
