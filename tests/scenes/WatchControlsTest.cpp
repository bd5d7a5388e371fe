// The watch's controls and its door, as a player meets them: the speeds step 1, 4 or 12 recorded frames
// a frame, pause stops them, leave and the back key return to the leaderboard, a log that cannot be
// replayed says why, and the leaderboard offers only the runs whose logs the store keeps.
#include <functional>
#include <string>
#include <vector>

#include "WatchFixture.h"

namespace {

// One case of the speed test. The number is both the button to tap and the result to expect: the
// recorded frames, and the steps of replay time, that one frame of the watch must add.
struct Speed {
    const char* name;
    int framesPerFrame;
};

class WatchSpeedTest : public WatchTest, public testing::WithParamInterface<Speed> {};

TEST_P(WatchSpeedTest, EachFrameStepsTheRecordedFramesOfItsSpeed) {
    tapWatchBest();
    ASSERT_NE(world(), nullptr) << watch()->message();
    reachBattle();
    tapSpeed(GetParam().framesPerFrame);
    EXPECT_EQ(watch()->speed(), GetParam().framesPerFrame);
    for (int i = 0; i < 5; ++i) {
        // Both readings are taken anew on each pass, so every frame is checked by itself and not
        // the sum of five. At x12 the count must grow by 12 and the replay's time by 12 / 60 = 0.2
        // s.
        const uint64_t was = world()->framesPlayed();
        const double replayTime = world()->stage().time();
        frames(kFrame);
        EXPECT_EQ(world()->framesPlayed() - was, static_cast<uint64_t>(GetParam().framesPerFrame));
        // Each at the run's own step, whatever the speed: the game inside plays as it was played.
        EXPECT_DOUBLE_EQ(world()->stage().time() - replayTime, GetParam().framesPerFrame * kRecordedStep);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, WatchSpeedTest,
                         testing::Values(Speed{"x1", 1}, Speed{"x4", 4}, Speed{"x12", 12}), CaseName());

TEST_F(WatchTest, PauseStopsTheReplayAndPlayGoesOnFromThere) {
    tapWatchBest();
    ASSERT_NE(world(), nullptr) << watch()->message();
    reachBattle();
    tapSpeed(4);
    tapControl(kPauseX);
    ASSERT_TRUE(watch()->isPaused());
    EXPECT_NE(labelOf(WatchScene::kPausedText), nullptr);
    // Read after the pause tap, since the tap itself runs frames. The last check rests on the same
    // thing: the tap that resumes play has already moved the replay past this count.
    const uint64_t at = world()->framesPlayed();
    const double replayTime = world()->stage().time();
    frames(1);
    EXPECT_EQ(world()->framesPlayed(), at);
    EXPECT_EQ(world()->stage().time(), replayTime);
    tapControl(kPauseX);
    EXPECT_FALSE(watch()->isPaused());
    EXPECT_GT(world()->framesPlayed(), at);
}

// The run over two launches: the speed, pause and leave chosen in the first launch hold in the second.
TEST_F(WatchTest, TheControlsCarryOnIntoTheNextLaunch) {
    // Opened from the bytes, because the best run the store holds is the one-launch run, and the
    // leaderboard's button would play that. The request opens nothing until the next frame.
    ASSERT_TRUE(ReplayWatch::watchRunLog(overTwoLaunches->bytes, LeaderboardScreen::kBestRunTitle));
    frames(kFrame);
    ASSERT_NE(world(), nullptr) << watch()->message();
    reachBattle();
    tapSpeed(4);
    // Sessions count from 0, so 1 is the second launch. Its battle must be awaited too, as the
    // first launch's battle also answers inBattle. The bound ends the loop if the replay never
    // gets there.
    for (int i = 0; i < 2000 && !(world()->session() == 1 && world()->inBattle()); ++i) frames(kFrame);
    ASSERT_EQ(world()->session(), 1u) << "the watch did not go on into the second launch";
    ASSERT_TRUE(world()->inBattle());
    // No speed is tapped in the second launch, so the 4 frames expected here can only come from
    // the tap made in the first.
    const uint64_t was = world()->framesPlayed();
    frames(kFrame);
    EXPECT_EQ(world()->framesPlayed() - was, 4u);
    tapControl(kPauseX);
    const uint64_t at = world()->framesPlayed();
    frames(1);
    EXPECT_EQ(world()->framesPlayed(), at);
    tapControl(kLeaveX);
    EXPECT_EQ(watch(), nullptr);
    EXPECT_EQ(runningLayerName(), "MenuScene");
}

TEST_F(WatchTest, TheBackKeyLeavesTooBackToTheLeaderboard) {
    tapWatchBest();
    back();
    EXPECT_EQ(watch(), nullptr);
    EXPECT_EQ(runningLayerName(), "MenuScene");
    // The pointer was taken in SetUp, so a parent means the very leaderboard the player left is
    // still up, not a new one.
    EXPECT_NE(leaderboard->parent(), nullptr);
}

// A log that must be refused, and the message for it. Bytes and build are functions of the
// recorded run because gtest asks for the parameters before SetUpTestSuite has recorded it.
struct Unwatchable {
    const char* name;
    // The log as the watch gets it, and the build this process says it is.
    std::function<std::string(const std::string&)> bytes;
    // Returning the id unchanged makes the builds agree, so that the bytes alone cause the
    // refusal.
    std::function<eng::BuildId(eng::BuildId)> build;
    const char* message;
};

const std::vector<Unwatchable>& unwatchables() {
    static const std::vector<Unwatchable> all = {
        {"cut short", [](const std::string& b) { return b.substr(0, b.size() / 2); },
         [](eng::BuildId id) { return id; }, WatchWorld::kDamaged},
        {"a flipped byte",
         [](const std::string& b) {
             std::string changed = b;
             // Flipping one bit changes the byte whatever it was, as 0x41 to 0x51, and keeps the
             // length, unlike the log cut short.
             changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x10);
             return changed;
         },
         [](eng::BuildId id) { return id; }, WatchWorld::kDamaged},
        {"random bytes", [](const std::string& b) { return std::string(b.size(), '\x5a'); },
         [](eng::BuildId id) { return id; }, WatchWorld::kDamaged},
        {"another build", [](const std::string& b) { return b; },
         [](eng::BuildId id) {
             // Added to the commit, so the id differs from the recorded one whatever that is,
             // while the log itself stays whole.
             id.commit += "-other";
             return id;
         },
         WatchWorld::kOtherBuild},
    };
    return all;
}

class UnwatchableLogTest : public WatchTest, public testing::WithParamInterface<Unwatchable> {};

TEST_P(UnwatchableLogTest, ShowsWhyAndLeavesThePlayersGameAlone) {
    const Unwatchable& c = GetParam();
    // Replaces the build SetUp offered, which was the log's own.
    offerWatching(c.build(recorded->log.build));
    // True even for a log that cannot be played: the watch opens without a world and shows the
    // reason.
    ASSERT_TRUE(ReplayWatch::watchRunLog(c.bytes(recorded->bytes), LeaderboardScreen::kBestRunTitle));
    // Read before the frame in which the watch begins, so anything its opening changes shows in
    // the comparison.
    const PlayerState before = playerState();
    frames(kFrame);
    ASSERT_NE(watch(), nullptr);
    EXPECT_EQ(watch()->world(), nullptr);
    EXPECT_EQ(watch()->message(), c.message);
    EXPECT_NE(labelOf(WatchScene::kCannotWatch), nullptr);
    EXPECT_NE(labelOf(c.message), nullptr);
    tapControl(kLeaveX);
    EXPECT_EQ(watch(), nullptr);
    const PlayerState after = playerState();
    EXPECT_TRUE(after.storeFile == before.storeFile);
    EXPECT_TRUE(after.streams == before.streams);
    EXPECT_EQ(after.scene, before.scene);
}

INSTANTIATE_TEST_SUITE_P(Logs, UnwatchableLogTest, testing::ValuesIn(unwatchables()), CaseName());

TEST_F(WatchTest, TheLeaderboardOffersTheRunsWhoseLogsTheStoreKeeps) {
    auto reopen = [this] {
        NativeGameService::openLeaderBoard("");
        frames(kFrame);
        return std::make_pair(labelOf(LeaderboardScreen::kWatchBestText) != nullptr,
                              labelOf(LeaderboardScreen::kWatchLastText) != nullptr);
    };
    EXPECT_EQ(reopen(), std::make_pair(true, true));
    sqlite3* db = store()->sqlistOpen();
    // Takes away the best run's log only. SetUp's single run was kept as both best and last, so
    // the last one must still be offered.
    store()->sqliteDataExec(db, "DELETE FROM RUNLOG WHERE slot = 1;", nullptr, nullptr);
    store()->sqlistClose(db);
    EXPECT_EQ(reopen(), std::make_pair(false, true));
    ReplayWatch::setOffered(false);
    const auto notOffered = reopen();
    // Set back before the check, as the switch outlives this test. The last run's log is still
    // stored here, so only the switch can have hidden its button.
    ReplayWatch::setOffered(true);
    EXPECT_EQ(notOffered, std::make_pair(false, false));
}

TEST_F(WatchTest, AWatchAskedForInsideAFrameOpensAtTheNext) {
    // As the global tab asks, from the network's answer with the log.
    eng::Director::get().runningScene()->scheduleOnce(
        "answer", 0, [] { ReplayWatch::watchRunLog(recorded->bytes, "Rank 1"); });
    // Runs the scheduled answer. The watch exists after this frame, but its scene takes over in
    // the next, so two frames are needed where a request made between frames needs one.
    frames(kFrame);
    ASSERT_NE(watch(), nullptr);
    EXPECT_EQ(runningLayerName(), "MenuScene") << "the watch took over inside the frame that asked";
    frames(kFrame);
    EXPECT_EQ(runningLayerName(), "WatchScene");
    ASSERT_NE(world(), nullptr) << watch()->message();
    EXPECT_GT(world()->framesPlayed(), 0u);
}

TEST_F(WatchTest, NoWatchOpensWhileWatchingIsNotOffered) {
    ReplayWatch::setOffered(false);
    const bool opened = ReplayWatch::watchRunLog(recorded->bytes, LeaderboardScreen::kBestRunTitle);
    ReplayWatch::setOffered(true);
    EXPECT_FALSE(opened);
    // Watching is offered again by now, so a refused request that had only been put off would open
    // in this frame.
    frames(kFrame);
    EXPECT_EQ(watch(), nullptr);
    EXPECT_EQ(runningLayerName(), "MenuScene");
}

}  // namespace
