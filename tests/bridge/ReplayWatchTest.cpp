// What the bridge keeps from the player while a watched replay's frames run: each case does a thing
// the replayed game may do, as a replay, and then looks at the player's side of it. The replay's
// game-service screen and toasts are its own, its back-key press never counts towards the player
// quitting, its links open nothing, its banners do not hold back the player's and its calls are not
// in the player's record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "bridge/ReplayWatch.h"
#include "bridge/native/LeaderboardScreen.h"
#include "bridge/native/NativeJavaSide.h"
#include "bridge/native/NativeToast.h"
#include "bridge/native/UnlockBanner.h"
#include "bridge/native/UrlOpener.h"
#include "support/CaseName.h"

namespace {

// While the replay's frames run.
void asReplay(const std::function<void()>& work) {
    ReplayWatch::setReplaying(true);
    work();
    ReplayWatch::setReplaying(false);
}

class ReplayWatchTest : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        NativeGameService::setConnected(true);
    }
    void TearDown() override {
        ReplayWatch::setReplaying(false);
        NativeGameService::closeScreen();
        BridgeFixture::TearDown();
    }

    template <class T>
    static int count(const eng::Node* node) {
        int n = dynamic_cast<const T*>(node) != nullptr ? 1 : 0;
        for (const eng::Node* child : node->children()) n += count<T>(child);
        return n;
    }
};

TEST_F(ReplayWatchTest, TheReplaysServiceScreenNeverClosesThePlayers) {
    NativeGameService::openLeaderBoard("");
    asReplay([] {
        NativeGameService::openAchievements();
        NativeGameService::closeScreen();
    });
    EXPECT_EQ(count<LeaderboardScreen>(scene), 1) << "the player's leaderboard was closed";
    EXPECT_TRUE(NativeGameService::closeScreen()) << "the player's screen is not the one held";
}

TEST_F(ReplayWatchTest, TheReplaysBackKeyNeverCountsTowardsThePlayerQuitting) {
    asReplay([] { BackKeyQuit::press(); });
    BackKeyQuit::press();
    EXPECT_FALSE(eng::Director::get().isEnding()) << "one press of the player's quit the game";
    BackKeyQuit::press();
    EXPECT_TRUE(eng::Director::get().isEnding());
}

TEST_F(ReplayWatchTest, TheReplaysLinksOpenNothing) {
    // Asked only, never opened: the switch that keeps tests from opening anything can go meanwhile.
    const char* noOpen = std::getenv("TALVEX_NO_OPEN");
    const std::string kept = noOpen != nullptr ? noOpen : "";
    unsetenv("TALVEX_NO_OPEN");
    UrlOpener::setEnabled(true);
    const bool player = UrlOpener::canOpen();
    bool replay = true;
    asReplay([&replay] { replay = UrlOpener::canOpen(); });
    UrlOpener::setEnabled(false);
    if (noOpen != nullptr) setenv("TALVEX_NO_OPEN", kept.c_str(), 1);
    EXPECT_TRUE(player);
    EXPECT_FALSE(replay);
}

TEST_F(ReplayWatchTest, TheReplaysBannersDoNotHoldBackThePlayers) {
    asReplay([] { UnlockBanner::show("Replayed"); });
    UnlockBanner::show("Player's");
    int shownNow = 0;
    for (const eng::Node* child : scene->children())
        if (const auto* banner = dynamic_cast<const UnlockBanner*>(child)) shownNow += banner->visible();
    EXPECT_EQ(shownNow, 2) << "the player's banner waits for the replay's";
}

TEST_F(ReplayWatchTest, TheReplaysToastNeverTakesThePlayersPlace) {
    NativeJavaSide::showToast("Player's");
    asReplay([] { NativeJavaSide::showToast("Replayed"); });
    EXPECT_EQ(count<NativeToast>(scene), 2) << "the replay's toast took the player's away";
}

TEST_F(ReplayWatchTest, TheJavaCallRecordIsThePlayersGames) {
    asReplay([] { GSCommunicator::submitScore(12, 0); });
    EXPECT_TRUE(methods().empty()) << "a replay's call is in the player's record";
    GSCommunicator::submitScore(12, 0);
    EXPECT_EQ(methods(), std::vector<std::string>{"submitScore"});
}

TEST_F(ReplayWatchTest, NoWatchOpensFromAReplay) {
    int opened = 0;
    ReplayWatch::install([&opened](const std::string&, const std::string&) { ++opened; });
    bool fromReplay = true;
    asReplay([&fromReplay] { fromReplay = ReplayWatch::watchRunLog("log", "Best run"); });
    const bool fromPlayer = ReplayWatch::watchRunLog("log", "Best run");
    ReplayWatch::install(nullptr);
    EXPECT_FALSE(fromReplay);
    EXPECT_TRUE(fromPlayer);
    EXPECT_EQ(opened, 1);
}

}  // namespace
