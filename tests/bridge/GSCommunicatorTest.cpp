// The game-service bridge: the reconnect timers after a failed open, their interval and that they are
// never doubled, and unlocks by index.

#include <gmock/gmock.h>

#include "BridgeFixture.h"
#include "scenes/MenuScene.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Time moves only when a test steps frames: BridgeFixture's frames() leaves the local service
// alone, while keepDisconnected below holds it down.
class GSCommunicatorTest : public BridgeFixture {
protected:
    // Keeps the local service unable to open its screens, so every open answers 0.
    void keepDisconnected(float seconds) {
        // Stops half a frame short of the target, so rounding in the float sum cannot add one
        // frame too many.
        for (float t = 0; t < seconds - kFrame / 2; t += kFrame) {
            // Repeated before each frame, because a reconnect sent by a timer connects the local
            // service again and the next open would then succeed.
            NativeGameService::setConnected(false);
            eng::Director::get().mainLoop(kFrame);
        }
    }
};

// The service is connected directly, not through the bridge, so a recorded reconnect could only
// come from a timer.
TEST_F(GSCommunicatorTest, AShownLeaderboardStartsNoTimer) {
    NativeGameService::reconnect();
    GSCommunicator::openLeaderboard();
    GSCommunicator::openAchievement();
    frames(1.0f);
    EXPECT_THAT(methods("reconnect"), IsEmpty());
}

TEST_F(GSCommunicatorTest, AFailedOpenReconnectsEveryTenthOfASecond) {
    GSCommunicator::openLeaderboard();
    double opened = eng::Director::get().time();
    // 1.05 s lies midway between the tenth tick at 1.0 and an eleventh at 1.1, so frame rounding
    // cannot change the count.
    keepDisconnected(1.05f);
    std::vector<double> ticks = timesOf("reconnect");
    ASSERT_EQ(ticks.size(), 10u);
    // Tick i is due 0.1 * (i + 1) s after the open. Measuring from the open, not from the previous
    // tick, also catches a drift that adds up.
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - opened, 0.1 * static_cast<double>(i + 1), 0.02) << i;
}

TEST_F(GSCommunicatorTest, TheTimerKeepsGoingAfterTheServiceConnects) {
    GSCommunicator::openAchievement();
    frames(1.05f);
    // The first reconnect connects the local service; nothing in the game stops the timer.
    EXPECT_TRUE(NativeGameService::isConnected());
    EXPECT_EQ(methods("reconnect").size(), 10u);
}

TEST_F(GSCommunicatorTest, OpeningAgainDoesNotDoubleTheTimer) {
    GSCommunicator::openLeaderboard();
    keepDisconnected(0.35f);
    GSCommunicator::openLeaderboard();
    GSCommunicator::openLeaderboard();
    // 0.35 + 0.7 s makes 1.05 s, so one timer gives about 10 ticks, while three timers from here
    // on would give about 24.
    keepDisconnected(0.7f);
    EXPECT_EQ(methods("openLeaderBoard").size(), 3u);
    EXPECT_NEAR(static_cast<double>(methods("reconnect").size()), 10.0, 1.0);
}

TEST_F(GSCommunicatorTest, FailedLeaderboardAndAchievementOpensGiveTwoTimers) {
    GSCommunicator::openLeaderboard();
    GSCommunicator::openAchievement();
    keepDisconnected(1.05f);
    // Ten ticks from each timer: the second failed open neither replaces nor shares the first
    // one's timer.
    EXPECT_EQ(methods("reconnect").size(), 20u);
}

TEST_F(GSCommunicatorTest, TheTimersOutliveTheSceneAndKeepTimeThroughAFade) {
    GSCommunicator::openLeaderboard();
    keepDisconnected(0.25f);
    eng::Director::get().replaceScene(MenuScene::createScene(), 0.5f);
    // Drops the ticks from before the fade, so the count below covers only its 0.5 s.
    Communicator::clearCalls();
    keepDisconnected(0.5f);
    EXPECT_NEAR(static_cast<double>(methods("reconnect").size()), 5.0, 1.0) << "through the fade";
    eng::Director::get().replaceScene(MenuScene::createScene());
    Communicator::clearCalls();
    keepDisconnected(0.5f);
    EXPECT_NEAR(static_cast<double>(methods("reconnect").size()), 5.0, 1.0) << "after a plain swap";
}

TEST_F(GSCommunicatorTest, UnlocksOutsideTheRegisteredListAreRefused) {
    // -1 and 10 are the nearest indexes outside the ten registered ids; a refusal leaves no
    // recorded call.
    for (int index : {-1, 10, 1000}) GSCommunicator::unLockAchievements(index);
    EXPECT_THAT(methods(), IsEmpty());
    GSCommunicator::unLockAchievements(0);
    GSCommunicator::unLockAchievements(9);
    EXPECT_EQ(unlockedIds(), ids({0, 9}));
}

TEST_F(GSCommunicatorTest, TheSecondNumberOfASubmissionIsIgnored) {
    GSCommunicator::submitScore(12, 999);
    ASSERT_EQ(Communicator::calls().size(), 1u);
    EXPECT_EQ(Communicator::calls()[0].args, (std::vector<JavaArg>{GSCommunicator::leaderboardId(), 12}));
}

// Unlocks go by index, so the order is a contract: waves take 0 to 3, and dice colour c takes 4 +
// c.
TEST(AchievementCatalogue, IndexesNameTheirAchievementsInOrder) {
    const std::vector<std::string> names = {
        "talvex_getover10waves", "talvex_getover50waves",  "talvex_getover100waves", "talvex_getover200waves",
        "talvex_own20reddice",   "talvex_own20yellowdice", "talvex_own20bluedice",   "talvex_own20greendice",
        "talvex_own20blackdice", "talvex_own20graydice"};
    auto catalogue = achievementCatalogue();
    ASSERT_EQ(catalogue.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(catalogue[i].name, names[i]) << i;
    EXPECT_EQ(catalogue[2].title, "Get Over 100 Waves");
    EXPECT_EQ(catalogue[9].description, "Get 20 Gray dice on one board");
    EXPECT_EQ(achievementServiceIds().size(), 10u);
}

}  // namespace
