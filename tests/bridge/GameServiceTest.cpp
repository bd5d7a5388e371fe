// The stand-in's game service as a player meets it: unlocks and bests kept with the date they
// happened (the clock is fixed here), a banner on a first unlock only, and the two screens drawn from
// what is kept, holding every touch and closed by their button or the back key.

#include <gmock/gmock.h>

#include <fstream>

#include "BridgeFixture.h"
#include "FixedClock.h"
#include "battle/Board.h"
#include "battle/DiceTower.h"
#include "battle/GameSceneFixture.h"
#include "bridge/native/AchievementsScreen.h"
#include "bridge/native/LeaderboardScreen.h"
#include "bridge/native/UnlockBanner.h"
#include "game/GameScene.h"
#include "model/ProgressData.h"
#include "scenes/MenuScene.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// 2027-01-02 12:00 and 2027-03-04 12:00 UTC.
constexpr int64_t kJan2 = 1798891200;
// 61 days of 86400 seconds after kJan2, so a date taken at the wrong moment shows up as a
// different day.
constexpr int64_t kMar4 = 1804161600;

// Every visible text under `node`, in tree order.
void collectTexts(const eng::Node* node, std::vector<std::string>& out) {
    // A hidden label is left out, but its children are still visited. A parent comes before its
    // children, and row() below relies on this order to find its texts.
    if (auto* label = dynamic_cast<const eng::Label*>(node); label && label->visibleInTree())
        out.push_back(label->text());
    for (const eng::Node* child : node->children()) collectTexts(child, out);
}

// Finds the nodes of type T or derived from it, `node` itself included, parents first. A null node
// gives an empty list. The pointers are good as long as the tree keeps the nodes.
template <class T>
std::vector<T*> nodesOf(eng::Node* node) {
    std::vector<T*> out;
    if (node == nullptr) return out;
    if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
    for (eng::Node* child : node->children())
        for (T* found : nodesOf<T>(child)) out.push_back(found);
    return out;
}

class GameServiceTest : public GameSceneFixture {
protected:
    // The service's state is static and outlasts a test, so each test connects it and closes any
    // open screen. The calls are cleared after the base set-up so that what it caused is not
    // counted.
    void SetUp() override {
        GameSceneFixture::SetUp();
        Communicator::clearCalls();
        GSCommunicator::addPopupMessage(achievementCatalogue());
        GSCommunicator::addAndroidIdx(achievementServiceIds());
        NativeGameService::setConnected(true);
        NativeGameService::closeScreen();
    }

    static eng::Scene* running() { return eng::Director::get().runningScene(); }

    static std::vector<std::string> methods() {
        std::vector<std::string> out;
        for (const auto& c : Communicator::calls()) out.push_back(c.method);
        return out;
    }

    // A null node gives no texts, so a screen that did not open fails the comparison instead of
    // crashing the test.
    static std::vector<std::string> texts(eng::Node* node) {
        std::vector<std::string> out;
        if (node) collectTexts(node, out);
        return out;
    }

    // The texts of the banners showing now.
    static std::vector<std::string> bannerTitles() {
        std::vector<std::string> out;
        for (UnlockBanner* b : nodesOf<UnlockBanner>(running()))
            if (b->visibleInTree()) {
                // A showing banner has two labels and the second is the entry's title. One with
                // any other number of labels is left out, which the callers' exact comparison then
                // reports.
                std::vector<std::string> t = texts(b);
                if (t.size() == 2) out.push_back(t[1]);
            }
        return out;
    }

    template <class T>
    static T* screen() {
        // The first in tree order, or null when none is open. The tests use null to see that a
        // screen has closed.
        std::vector<T*> found = nodesOf<T>(running());
        return found.empty() ? nullptr : found.front();
    }

    // The texts of the achievements screen's row `i` (title, description, status[, progress]).
    static std::vector<std::string> row(const std::vector<std::string>& all, int i) {
        // The screen's title comes first, then four texts a wave row and three a dice row.
        size_t at = 1;
        // Row 5 starts at 1 + 4 * 4 + 3 = 20 and has three texts, 20 to 22. There is no range
        // check, so the list must come from a screen that is really open.
        for (int r = 0; r < i; ++r) at += r < 4 ? 4 : 3;
        size_t n = i < 4 ? 4 : 3;
        return {all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + n)};
    }

    static bool overlap(const eng::Rect& a, const eng::Rect& b) {
        // The comparisons are strict, so two boxes that share just an edge do not overlap.
        return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
               a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
    }

    // Has to be called while a banner is showing. A failed ASSERT leaves this helper alone and the
    // calling test goes on.
    static void expectBannerCoversNoButtonAndNoDie() {
        std::vector<UnlockBanner*> banners = nodesOf<UnlockBanner>(running());
        ASSERT_FALSE(banners.empty());
        std::vector<eng::Sprite*> plates = nodesOf<eng::Sprite>(banners[0]);
        ASSERT_EQ(plates.size(), 1u);
        eng::Rect plate = plates[0]->boundsInWorld();
        int checked = 0;
        for (eng::ImageButton* b : nodesOf<eng::ImageButton>(running())) {
            if (!b->visibleInTree()) continue;
            ++checked;
            EXPECT_FALSE(overlap(plate, b->boundsInWorld())) << b->normalImage();
        }
        for (DiceTower* die : nodesOf<DiceTower>(running())) {
            ++checked;
            // A die is drawn from several nodes, so each sprite below it is compared and not just
            // the die as a whole.
            for (eng::Sprite* part : nodesOf<eng::Sprite>(die))
                EXPECT_FALSE(overlap(plate, part->boundsInWorld())) << "die on cell " << die->getPosIndex();
        }
        // Keeps the check from passing on an empty scene. With the 21 dice the caller has placed,
        // at least five visible buttons must have been compared too.
        EXPECT_GT(checked, 25);
    }

    // Fills consecutive cells from firstCell on: placeDice(0, 2, 19) uses cells 19 and 20. The
    // caller sees to it that they are free.
    void placeDice(int colour, int count, int firstCell = 0) {
        for (int i = 0; i < count; ++i) game->getBoard()->generateDice(firstCell + i, colour, 1);
    }
};

TEST_F(GameServiceTest, TwentyRedDiceUnlockTheRedEntryOnceWithTheDateAndOneBanner) {
    FixedClock clock(kJan2);
    // A saved run with an empty board, so that the board holds exactly what this test puts there.
    ProgressData progress(3, 500, 1);
    // The saved run and the flag must be in the store before startGame(), which then continues
    // from them instead of dealing a new game.
    store()->setGameRecrodProgressData(UserData::kRecordSlot, &progress);
    store()->setSystemDataTable(UserData::kNewGame, 0);
    startGame();
    ASSERT_TRUE(game->getBoard()->getDices()->empty());
    Communicator::clearCalls();

    // Cells 0 to 18, one die short of the twenty, so the check below sees the entry still locked.
    placeDice(0, 19);
    frames(0.1f);
    EXPECT_FALSE(NativeGameService::load().isUnlocked("talvex_own20reddice"));
    // Two dice at once take the board from 19 to 21, past the mark rather than onto it. The unlock
    // must still come, with a single banner.
    placeDice(0, 2, 19);
    frames(0.1f);
    ServiceRecord kept = NativeGameService::load();
    ASSERT_TRUE(kept.isUnlocked("talvex_own20reddice"));
    EXPECT_EQ(kept.unlocked.at("talvex_own20reddice"), kJan2);
    EXPECT_THAT(bannerTitles(), ElementsAre("Own 20 Red dice"));
    expectBannerCoversNoButtonAndNoDie();
    // The 21st die unlocks again, as the game always does; the service stays silent.
    frames(UnlockBanner::kShowSeconds + 1);
    {
        // When `later` goes, it clears the wall clock and does not bring back the kJan2 one of
        // `clock`. From there on the test just reads dates already kept.
        FixedClock later(kMar4);
        game->getBoard()->generateDice(21, 0, 1);
        frames(0.1f);
    }
    EXPECT_THAT(bannerTitles(), IsEmpty());
    // The repeated unlock came on 4 March and must not replace the date of the first.
    EXPECT_EQ(NativeGameService::load().unlocked.at("talvex_own20reddice"), kJan2);

    NativeGameService::openAchievements();
    std::vector<std::string> all = texts(screen<AchievementsScreen>());
    // Row 4 is the first dice row, after the four wave rows, and so has no progress text.
    EXPECT_THAT(row(all, 4),
                ElementsAre("Own 20 Red dice", "Get 20 Red dice on one board", "Unlocked 2027-01-02"));
    EXPECT_THAT(row(all, 5), ElementsAre("Own 20 Yellow dice", "Get 20 Yellow dice on one board", "Locked"));
}

TEST_F(GameServiceTest, ClearingWaveNineUnlocksTheFirstEntryWithTheDate) {
    FixedClock clock(kJan2);
    store()->setSystemDataTable(UserData::kBestStage, 5);
    // The run continues at wave 9, so a single win brings it to 10, the first entry's mark. The
    // ASSERT on stageNum confirms the start.
    ProgressData progress(9, 500, 1);
    store()->setGameRecrodProgressData(UserData::kRecordSlot, &progress);
    store()->setSystemDataTable(UserData::kNewGame, 0);
    startGame();
    ASSERT_EQ(gd->stageNum->getNum(), 9);
    ASSERT_TRUE(winWave());
    frames(1.0f);
    ASSERT_EQ(gd->stageNum->getNum(), 10);
    ServiceRecord kept = NativeGameService::load();
    ASSERT_TRUE(kept.isUnlocked("talvex_getover10waves"));
    // The entry for 10 waves has the fixed date and the one for 50 stays locked, so one win does
    // not unlock ahead.
    EXPECT_EQ(kept.unlocked.at("talvex_getover10waves"), kJan2);
    EXPECT_FALSE(kept.isUnlocked("talvex_getover50waves"));
    EXPECT_THAT(bannerTitles(), ElementsAre("Get Over 10 Waves"));

    NativeGameService::openAchievements();
    std::vector<std::string> all = texts(screen<AchievementsScreen>());
    EXPECT_THAT(row(all, 0),
                ElementsAre("Get Over 10 Waves", "Waves over 10", "Unlocked 2027-01-02", "Wave 10 / 10"));
    // The run in progress counts towards the next ones.
    EXPECT_THAT(row(all, 1), ElementsAre("Get Over 50 Waves", "Waves over 50", "Locked", "Wave 10 / 50"));
}

TEST_F(GameServiceTest, AFreshServiceShowsEveryEntryLockedAndNoBest) {
    // With no best stage stored, the progress texts start from wave 0.
    store()->setSystemDataTable(UserData::kBestStage, 0);
    NativeGameService::openAchievements();
    std::vector<std::string> all = texts(screen<AchievementsScreen>());
    // The title, four wave rows of four texts and six dice rows of three: 1 + 16 + 18 = 35. A
    // wrong total would make row() cut in the wrong places, so the test stops here.
    ASSERT_EQ(all.size(), 1u + 4 * 4 + 6 * 3);
    EXPECT_EQ(all[0], "Achievements");
    const auto& catalogue = achievementCatalogue();
    for (int i = 0; i < 10; ++i) {
        std::vector<std::string> r = row(all, i);
        EXPECT_EQ(r[0], catalogue[static_cast<size_t>(i)].title);
        EXPECT_EQ(r[1], catalogue[static_cast<size_t>(i)].description);
        EXPECT_EQ(r[2], "Locked");
    }
    EXPECT_EQ(row(all, 3)[3], "Wave 0 / 200");

    NativeGameService::closeScreen();
    // A score of 0 is submitted and must not count as a best, or the leaderboard would show "Wave
    // 0".
    GSCommunicator::submitScore(0, 0);
    NativeGameService::openLeaderBoard("");
    EXPECT_THAT(texts(screen<LeaderboardScreen>()),
                ElementsAre("Leaderboard", "This device", "No best wave yet"));
}

TEST_F(GameServiceTest, TheLeaderboardShowsTheBestWithItsDateAndTheEarlierBestsBelow) {
    {
        // Each clock lives in its own block, so the first is gone before the second is set.
        FixedClock clock(kJan2);
        GSCommunicator::submitScore(12, 0);
    }
    {
        FixedClock clock(kMar4);
        GSCommunicator::submitScore(30, 0);
        GSCommunicator::submitScore(20, 0);  // not a best
    }
    NativeGameService::openLeaderBoard("");
    // The current best comes first with its own date and the beaten 12 stands below. The 20
    // appears nowhere, as 30 was already kept.
    EXPECT_THAT(texts(screen<LeaderboardScreen>()),
                ElementsAre("Leaderboard", "This device", "Best wave", "Wave 30", "2027-03-04",
                            "Earlier bests", "Wave 12", "2027-01-02"));
}

TEST_F(GameServiceTest, StateFromBeforeTheDatesIsKeptAndShowsNoDate) {
    {
        std::ofstream out(eng::Files::writableDir() + NativeGameService::kFileName);
        // The lines carry no dates. One id is in the catalogue and the other is not, to show that
        // unknown ids are kept too.
        out << "best 40\nunlocked " << achievementServiceIds()[6] << "\nunlocked someone-elses\n";
    }
    // Set before the screens open: if an entry without a date were given today's, the texts would
    // show 2027-01-02.
    FixedClock clock(kJan2);
    NativeGameService::openLeaderBoard("");
    // The list ends after the wave: a missing date leaves out its text altogether instead of
    // showing an empty one.
    EXPECT_THAT(texts(screen<LeaderboardScreen>()),
                ElementsAre("Leaderboard", "This device", "Best wave", "Wave 40"));
    NativeGameService::openAchievements();
    EXPECT_THAT(row(texts(screen<AchievementsScreen>()), 6)[2], "Unlocked");

    // The next change writes it whole in the new form, keeping all it held.
    GSCommunicator::submitScore(41, 0);
    ServiceRecord kept = NativeGameService::load();
    // 41 beats 40 and gets the clock's date, while the old best keeps having none after the file
    // is rewritten.
    EXPECT_THAT(kept.bests,
                ElementsAre(ServiceRecord::Best{40, std::nullopt}, ServiceRecord::Best{41, kJan2}));
    EXPECT_EQ(kept.unlocked.size(), 2u);
    EXPECT_TRUE(kept.isUnlocked("talvex_own20bluedice"));
    EXPECT_TRUE(kept.isUnlocked("someone-elses"));
}

TEST_F(GameServiceTest, AScreenHoldsEveryTouchAndClosesByItsButtonOrTheBackKey) {
    gd->isSplash = false;
    eng::Director::get().replaceScene(MenuScene::createScene(), 0);
    frames(0.1f);
    // The screen is opened anew in each round, so the second also shows that it can be reopened
    // after it was closed.
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "back key");
        Communicator::clearCalls();
        NativeGameService::openAchievements();
        frames(0.1f);
        ASSERT_NE(screen<AchievementsScreen>(), nullptr);
        // The menu's start button and leaderboard button beneath hear nothing.
        tap({621, 1878});
        tap({621, 160});
        eng::Director::get().input().keyReleased(42);
        // Long enough for a change of scene to show, had one of the taps reached the menu.
        frames(0.6f);
        EXPECT_EQ(runningLayerName(), "MenuScene");
        EXPECT_THAT(methods(), IsEmpty());
        ASSERT_NE(screen<AchievementsScreen>(), nullptr);
        if (byButton) {
            auto buttons = nodesOf<eng::ImageButton>(screen<AchievementsScreen>());
            ASSERT_EQ(buttons.size(), 1u);
            // The button's place is taken from the screen itself, so the tap hits its middle
            // wherever the layout puts it.
            eng::Rect box = buttons[0]->boundsInWorld();
            tap({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
        } else {
            eng::Director::get().input().keyReleased(eng::kKeyBack);
        }
        frames(0.1f);
        EXPECT_EQ(screen<AchievementsScreen>(), nullptr);
        // Back closed the screen only: the menu did not hear it.
        EXPECT_THAT(methods(), IsEmpty());
        // A back key that also reached the menu could have begun to end the game.
        EXPECT_FALSE(eng::Director::get().isEnding());
    }
}

}  // namespace
