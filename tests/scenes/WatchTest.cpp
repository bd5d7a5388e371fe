// Watching leaves every part of the player's game where it was (the store's file byte for byte, its
// saver, the live state, the generators, the stage, the run recorder and the network) while the
// replay plays its own, and the replay plays the run as it was recorded, lost saves and all, each
// launch of a run over several on from where the replay of the one before left, heard only while
// the player's game is not muted.
#include <variant>

#include "WatchFixture.h"
#include "engine/runlog/RunLogWriter.h"

namespace {

TEST_F(WatchTest, WatchingLeavesThePlayersGameAsItWasWhileTheReplayPlaysItsOwn) {
    const eng::Random::Streams atStart = streamsNow();
    // The player's folder's saver (the browser's storage) hears none of the replay's saves.
    int playerSaves = 0;
    eng::Files::setOnWritableChanged([&playerSaves] { ++playerSaves; });
    struct SaverBack {
        ~SaverBack() { eng::Files::setOnWritableChanged(nullptr); }
    } saverBack;
    PlayerState before;
    tapWatchBest(&before);
    ASSERT_NE(world(), nullptr) << watch()->message();
    EXPECT_EQ(runningLayerName(), "WatchScene");
    reachBattle();
    tapSpeed(12);
    // A touch where the leaderboard's close button is reaches the watch, not the player's screen.
    tap({1082, 1985});
    // The saved run resumes behind the splash; from there the replay plays two waves and saves them.
    for (int i = 0; i < 400 && world()->wave() <= 1; ++i) frames(kFrame);
    const int firstWave = world()->wave();
    const uint64_t replayStart = world()->storeDigest();
    for (int i = 0; i < 400 && world()->wave() < firstWave + 2; ++i) frames(kFrame);
    ASSERT_GE(world()->wave(), firstWave + 2) << "the replay did not play its waves";
    EXPECT_NE(world()->storeDigest(), replayStart) << "the replay saved nothing of its own";
    tapControl(kLeaveX);
    EXPECT_EQ(watch(), nullptr) << "leave did not end the watch";
    EXPECT_EQ(playerSaves, 0) << "the replay's saves reached the player's saver";

    const PlayerState after = playerState();
    EXPECT_TRUE(after.storeFile == before.storeFile) << "the player's store file changed";
    EXPECT_EQ(after.folder, before.folder);
    EXPECT_TRUE(after.streams == before.streams) << "the player's generators moved";
    EXPECT_TRUE(after.streams == atStart);
    EXPECT_EQ(after.wave, before.wave);
    EXPECT_EQ(after.coin, before.coin);
    EXPECT_EQ(after.spawns, before.spawns);
    EXPECT_EQ(after.best, before.best);
    EXPECT_EQ(after.play, before.play);
    EXPECT_EQ(after.speed, before.speed);
    EXPECT_EQ(after.mute, before.mute);
    EXPECT_EQ(after.scene, before.scene) << "not back on the player's scene";
    EXPECT_EQ(runningLayerName(), "MenuScene");
    EXPECT_NE(leaderboard->parent(), nullptr) << "the leaderboard the player watched from is gone";
    EXPECT_EQ(eng::RunRecorder::active(), &recorder);
    // Of all the frames since the tap, the player's recorder heard only the one after leaving.
    EXPECT_EQ(after.recordedFrames, before.recordedFrames + 1);
}

struct Run {
    const char* name;
    const Recorded* const* recorded;
};

class WatchedRunTest : public WatchTest, public testing::WithParamInterface<Run> {};

TEST_P(WatchedRunTest, TheReplayPlaysTheRunAsItWasRecorded) {
    const Recorded& run = **GetParam().recorded;
    if (!run.skip.empty()) GTEST_SKIP() << run.skip;
    const PlayerState before = playerState();
    ASSERT_TRUE(ReplayWatch::watchRunLog(run.bytes, LeaderboardScreen::kBestRunTitle));
    frames(kFrame);
    ASSERT_NE(world(), nullptr) << watch()->message();
    tapSpeed(12);
    for (int i = 0; i < 4000 && !world()->ended(); ++i) frames(kFrame);
    ASSERT_TRUE(world()->ended());
    EXPECT_EQ(world()->stopReason(), "");
    EXPECT_EQ(world()->session() + 1, run.log.sessions.size()) << "the watch did not play every launch";
    EXPECT_EQ(world()->framesPlayed(), world()->frameCount());
    const eng::Checkpoint* last = nullptr;
    for (const eng::LogRecord& record : run.log.sessions.back().records)
        if (const auto* check = std::get_if<eng::Checkpoint>(&record)) last = check;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(world()->wave()), last->wave);
    EXPECT_EQ(world()->storeDigest(), last->storeDigest) << "the replay left another store than the run";
    EXPECT_TRUE(labelOf(WatchScene::kOverText) != nullptr);
    tapControl(kLeaveX);
    ASSERT_EQ(watch(), nullptr);
    const PlayerState after = playerState();
    EXPECT_TRUE(after.storeFile == before.storeFile) << "the player's store file changed";
    EXPECT_TRUE(after.streams == before.streams) << "the player's generators moved";
    EXPECT_EQ(after.scene, before.scene);
}

INSTANTIATE_TEST_SUITE_P(Runs, WatchedRunTest,
                         testing::Values(Run{"saved", &recorded}, Run{"every save lost", &onAFullDisk},
                                         Run{"over two launches", &overTwoLaunches}),
                         CaseName());

TEST_F(WatchTest, TheRunOverTwoLaunchesIsAResumeAtTheSecond) {
    const eng::RunLog& log = overTwoLaunches->log;
    ASSERT_EQ(log.sessions.size(), 2u);
    EXPECT_EQ(log.sessions[1].start.rfind("launch seed ", 0), 0u) << "the second launch resumed no run";
}

// A second launch whose start is not where the first one's replay left: the watch plays the first
// and stops there, saying so, and the player's game is untouched.
TEST_F(WatchTest, ALaunchThatDoesNotFollowTheOneBeforeEndsTheWatchThere) {
    eng::RunLog log = overTwoLaunches->log;
    ASSERT_EQ(log.sessions.size(), 2u);
    // Its generator, one bit off the one a resume of that store draws.
    std::string& start = log.sessions[1].start;
    const size_t head = std::string("launch seed ").size();
    const size_t end = start.find('\n');
    ASSERT_EQ(start.rfind("launch seed ", 0), 0u);
    start = start.substr(0, head) + std::to_string(std::stoul(start.substr(head, end - head)) ^ 1) +
            start.substr(end);
    const std::vector<uint8_t> changed = eng::RunLogWriter::encode(log);
    const PlayerState before = playerState();
    ASSERT_TRUE(ReplayWatch::watchRunLog({changed.begin(), changed.end()}, LeaderboardScreen::kBestRunTitle));
    frames(kFrame);
    ASSERT_NE(world(), nullptr) << watch()->message();
    tapSpeed(12);
    for (int i = 0; i < 4000 && !world()->ended(); ++i) frames(kFrame);
    ASSERT_TRUE(world()->ended());
    EXPECT_EQ(world()->session(), 0u);
    EXPECT_EQ(world()->stopReason(), WatchWorld::kBroken);
    EXPECT_NE(labelOf(WatchWorld::kBroken), nullptr);
    uint64_t firstFrames = 0;
    for (const eng::LogRecord& record : log.sessions[0].records)
        if (const auto* run = std::get_if<eng::FrameRun>(&record)) firstFrames += run->frames;
    EXPECT_EQ(world()->framesPlayed(), firstFrames);
    tapControl(kLeaveX);
    ASSERT_EQ(watch(), nullptr);
    EXPECT_TRUE(playerState().storeFile == before.storeFile);
}

TEST_F(WatchTest, TheRunOnAFullDiskLostItsSaves) {
    if (!onAFullDisk->skip.empty()) GTEST_SKIP() << onAFullDisk->skip;
    int lost = 0;
    for (const eng::LogRecord& record : onAFullDisk->log.sessions.at(0).records) {
        const auto* event = std::get_if<eng::OutsideEvent>(&record);
        lost += event != nullptr && event->kind == eng::LogEvent::SaveFailed;
    }
    EXPECT_GT(lost, 2) << "the disk had room: the watch of its run replays no lost save";
}

// The player's network: counts the frames that were handed its answers.
class CountingClient : public eng::HttpClient {
public:
    void send(eng::HttpRequest, eng::HttpDone) override { ++sent; }
    void deliver() override { ++delivered; }
    size_t pending() const override { return 0; }
    int sent = 0;
    int delivered = 0;
};

TEST_F(WatchTest, ThePlayersNetworkWaitsForThePlayersGameWhileTheWatchPlaysOffline) {
    auto owned = std::make_unique<CountingClient>();
    CountingClient* player = owned.get();
    eng::HttpClient::install(std::move(owned));
    tapWatchBest();
    ASSERT_NE(world(), nullptr) << watch()->message();
    const int delivered = player->delivered;
    tapSpeed(12);
    frames(1);
    EXPECT_NE(&eng::HttpClient::get(), player);
    EXPECT_EQ(player->delivered, delivered) << "the player's answers came to the watch's frames";
    tapControl(kLeaveX);
    EXPECT_EQ(&eng::HttpClient::get(), player);
    EXPECT_EQ(player->delivered, delivered + 1) << "the player's frame after leaving has its answers";
    EXPECT_EQ(player->sent, 0);
    eng::HttpClient::install(nullptr);
}

struct Sound {
    const char* name;
    bool playerMuted;
};

class WatchSoundTest : public WatchTest, public testing::WithParamInterface<Sound> {};

// The run was recorded with the sound on; the player's game decides whether the watch is heard.
TEST_P(WatchSoundTest, TheWatchIsSilentWhileThePlayersGameIsMuted) {
    gd->isMute = GetParam().playerMuted;
    tapWatchBest();
    ASSERT_NE(world(), nullptr) << watch()->message();
    tapSpeed(12);
    auto played = [this] { return audioOps("playEffect").size() + audioOps("playMusic").size(); };
    const size_t before = played();
    frames(3);
    const size_t sounds = played() - before;
    if (GetParam().playerMuted)
        EXPECT_EQ(sounds, 0u);
    else
        EXPECT_GT(sounds, 0u) << "the replay made no sound to hear";
}

INSTANTIATE_TEST_SUITE_P(Sounds, WatchSoundTest,
                         testing::Values(Sound{"player muted", true}, Sound{"sound on", false}), CaseName());

}  // namespace
