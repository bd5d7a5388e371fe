// Watching a run from the leaderboard, in process: the player's menu with the leaderboard up, a run
// log of the fixed mid-game run kept as the best run's, and taps on the screen's and the watch's
// controls as a player makes them. Watching must leave every part of the player's game where it was
// (the store's file byte for byte, the live state, the generators, the stage and the run recorder)
// while the replay plays its own; it plays the run as recorded, its speeds step the recorded frames,
// pause stops them, and a log that cannot be replayed says so.
#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <variant>

#include "SceneFixture.h"
#include "bridge/ReplayWatch.h"
#include "bridge/native/LeaderboardScreen.h"
#include "engine/core/HttpClient.h"
#include "engine/core/RunRecorder.h"
#include "engine/runlog/RunLogReader.h"
#include "scenes/RunWatch.h"
#include "scenes/WatchScene.h"
#include "scenes/WatchWorld.h"
#include "store/RunLogTable.h"
#include "support/CaseName.h"
#include "support/MidGameRun.h"
#include "support/TinyDisk.h"

namespace {

// A recorded run of the fixed mid-game run, and the build it names.
struct Recorded {
    TempDir dir;
    std::string bytes;
    eng::RunLog log;
    // Why there is none.
    std::string skip;
};

// Plays the run once, recording it; with `fullDisk` on a disk with no room left once the planted
// store is on it, so that every save the run makes is lost.
Recorded* record(bool fullDisk) {
    auto* made = new Recorded;
    std::unique_ptr<TinyDisk> disk;
    RunResult r;
    if (fullDisk) {
        disk = std::make_unique<TinyDisk>(made->dir.file("disk"), 1024);
        if (!disk->ok) {
            made->skip = "no tmpfs can be mounted here";
            return made;
        }
        const std::string data = made->dir.file("disk/data");
        MidGameRun::plantStore(data);
        disk->fill(8 << 10);
        made->dir.write("play.txt", MidGameRun::script());
        std::vector<std::string> args =
            MidGameRun::arguments(data, made->dir.file("play.txt"), made->dir.file("dump.json"));
        args.insert(args.end(), {"--record", made->dir.file(MidGameRun::kLogFile)});
        r = runTalvex(args, made->dir.path());
    } else {
        r = MidGameRun::record(made->dir);
    }
    EXPECT_EQ(r.status, 0) << r.err;
    made->bytes = made->dir.read(MidGameRun::kLogFile);
    std::string why;
    EXPECT_TRUE(eng::RunLogReader::read(made->bytes, made->log, why)) << why;
    return made;
}

// The run every case watches, and the same run on a full disk.
const Recorded* recorded = nullptr;
const Recorded* onAFullDisk = nullptr;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

eng::Random::Streams streamsNow() {
    eng::Random::Streams held;
    eng::Random::swapStreams(held);
    eng::Random::Streams copy = held;
    eng::Random::swapStreams(held);
    return copy;
}

// What of the player's game a watch must leave alone, read between frames.
struct PlayerState {
    std::string storeFile;
    std::string folder;
    eng::Random::Streams streams;
    int64_t wave = 0, coin = 0, spawns = 0, best = 0;
    PlayState play = PlayState::Waiting;
    float speed = 0;
    bool mute = false;
    eng::Scene* scene = nullptr;
    uint64_t recordedFrames = 0;
};

class WatchTest : public SceneFixture {
protected:
    static void SetUpTestSuite() {
        // Recorded before any case: planting a store resets the director.
        if (recorded == nullptr) recorded = record(false);
        if (onAFullDisk == nullptr) onAFullDisk = record(true);
    }

    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_NE(recorded, nullptr);
        offerWatching(recorded->log.build);
        keepAsBest(recorded->bytes);
        showMenu();
        NativeGameService::setConnected(true);
        NativeGameService::openLeaderBoard("");
        frames(kFrame);
        leaderboard = nodesOf<LeaderboardScreen>().at(0);
        recorder.writer().startRun(recorded->log.build);
        recorder.writer().beginSession(0, 0, "player");
        eng::RunRecorder::setActive(&recorder);
    }

    void TearDown() override {
        // The player's stage back before the fixture resets it.
        for (int i = 0; i < 3 && RunWatch::current() != nullptr; ++i) {
            RunWatch::current()->leave();
            eng::Director::get().mainLoop(kFrame);
        }
        eng::RunRecorder::setActive(nullptr);
        SceneFixture::TearDown();
    }

    static void offerWatching(eng::BuildId build) {
        RunWatch::offer([build] { return build; });
    }

    static void keepAsBest(const std::string& bytes) {
        sqlite3* db = store()->sqlistOpen();
        RunLogTable::append(db, {bytes.begin(), bytes.end()});
        RunLogTable::finishRun(db, true);
        store()->sqlistClose(db);
    }

    eng::Label* labelOf(const std::string& text) {
        for (eng::Label* label : nodesOf<eng::Label>())
            if (label->text() == text) return label;
        return nullptr;
    }

    // The leaderboard's "Watch best run", tapped; `before` is read between its release and the
    // frame in which the watch begins.
    void tapWatchBest(PlayerState* before = nullptr) {
        eng::Label* label = labelOf(LeaderboardScreen::kWatchBestText);
        ASSERT_NE(label, nullptr);
        const eng::Vec2 at = centreOf(label);
        eng::Director::get().input().touchDown(7, at);
        frames(0.05f);
        eng::Director::get().input().touchUp(7, at);
        if (before != nullptr) *before = playerState();
        frames(kFrame);
        ASSERT_NE(watch(), nullptr) << "the watch did not open";
    }

    PlayerState playerState() const {
        PlayerState s;
        s.storeFile = fileBytes(databaseFile());
        s.folder = eng::Files::writableDir();
        s.streams = streamsNow();
        s.wave = gd->stageNum->getNum();
        s.coin = gd->coin->getNum();
        s.spawns = gd->diceSpawnCnt->getNum();
        s.best = store()->getSystemData(UserData::kBestStage);
        s.play = gd->playState;
        s.speed = gd->gameSpeed;
        s.mute = gd->isMute;
        s.scene = eng::Director::get().runningScene();
        s.recordedFrames = recorder.writer().sessionFrames();
        return s;
    }

    static RunWatch* watch() { return RunWatch::current(); }
    static WatchWorld* world() { return const_cast<WatchWorld*>(watch()->world()); }

    // A tap on a control of the watch, where the player sees it.
    void tapControl(float x) { tap({x, kControlsY}); }
    void tapSpeed(int framesPerFrame) {
        eng::Label* label = labelOf(WatchScene::speedText(framesPerFrame));
        ASSERT_NE(label, nullptr);
        tap(centreOf(label));
    }
    // The replay's frames through the battle's lead-in.
    void reachBattle() {
        for (int i = 0; i < 20 && !world()->inBattle(); ++i) frames(kFrame);
        ASSERT_TRUE(world()->inBattle());
    }

    static constexpr float kControlsY = 130;
    static constexpr float kPauseX = 140;
    static constexpr float kLeaveX = 1102;
    // The driver's frame step, which the recorded run played at.
    static constexpr double kRecordedStep = 1.0f / 60.0f;

    LeaderboardScreen* leaderboard = nullptr;
    eng::RunRecorder recorder;
};

TEST_F(WatchTest, WatchingLeavesThePlayersGameAsItWasWhileTheReplayPlaysItsOwn) {
    const eng::Random::Streams atStart = streamsNow();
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
    ASSERT_TRUE(ReplayWatch::watchRunLog(run.bytes, LeaderboardScreen::kBestRunTitle));
    frames(kFrame);
    ASSERT_NE(world(), nullptr) << watch()->message();
    tapSpeed(12);
    for (int i = 0; i < 2000 && !world()->ended(); ++i) frames(kFrame);
    ASSERT_TRUE(world()->ended());
    EXPECT_EQ(world()->framesPlayed(), world()->frameCount());
    const eng::Checkpoint* last = nullptr;
    for (const eng::LogRecord& record : run.log.sessions.at(0).records)
        if (const auto* check = std::get_if<eng::Checkpoint>(&record)) last = check;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(world()->wave()), last->wave);
    EXPECT_EQ(world()->storeDigest(), last->storeDigest) << "the replay left another store than the run";
    EXPECT_TRUE(labelOf(WatchScene::kOverText) != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Runs, WatchedRunTest,
                         testing::Values(Run{"saved", &recorded}, Run{"every save lost", &onAFullDisk}),
                         CaseName());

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
    const uint64_t at = world()->framesPlayed();
    const double replayTime = world()->stage().time();
    frames(1);
    EXPECT_EQ(world()->framesPlayed(), at);
    EXPECT_EQ(world()->stage().time(), replayTime);
    tapControl(kPauseX);
    EXPECT_FALSE(watch()->isPaused());
    EXPECT_GT(world()->framesPlayed(), at);
}

TEST_F(WatchTest, TheBackKeyLeavesTooBackToTheLeaderboard) {
    tapWatchBest();
    back();
    EXPECT_EQ(watch(), nullptr);
    EXPECT_EQ(runningLayerName(), "MenuScene");
    EXPECT_NE(leaderboard->parent(), nullptr);
}

struct Unwatchable {
    const char* name;
    // The log as the watch gets it, and the build this process says it is.
    std::function<std::string(const std::string&)> bytes;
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
             changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x10);
             return changed;
         },
         [](eng::BuildId id) { return id; }, WatchWorld::kDamaged},
        {"random bytes", [](const std::string& b) { return std::string(b.size(), '\x5a'); },
         [](eng::BuildId id) { return id; }, WatchWorld::kDamaged},
        {"another build", [](const std::string& b) { return b; },
         [](eng::BuildId id) {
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
    offerWatching(c.build(recorded->log.build));
    ASSERT_TRUE(ReplayWatch::watchRunLog(c.bytes(recorded->bytes), LeaderboardScreen::kBestRunTitle));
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
    store()->sqliteDataExec(db, "DELETE FROM RUNLOG WHERE slot = 1;", nullptr, nullptr);
    store()->sqlistClose(db);
    EXPECT_EQ(reopen(), std::make_pair(false, true));
    ReplayWatch::setOffered(false);
    const auto notOffered = reopen();
    ReplayWatch::setOffered(true);
    EXPECT_EQ(notOffered, std::make_pair(false, false));
}

TEST_F(WatchTest, NoWatchOpensWhileWatchingIsNotOffered) {
    ReplayWatch::setOffered(false);
    const bool opened = ReplayWatch::watchRunLog(recorded->bytes, LeaderboardScreen::kBestRunTitle);
    ReplayWatch::setOffered(true);
    EXPECT_FALSE(opened);
    frames(kFrame);
    EXPECT_EQ(watch(), nullptr);
    EXPECT_EQ(runningLayerName(), "MenuScene");
}

}  // namespace
