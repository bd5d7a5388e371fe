// The ground of the watch tests, in process: the player's menu with the leaderboard up, a run log of
// the fixed mid-game run kept as the best run's (and the same run recorded on a full disk, and played
// on over two launches, whose log is the one the store kept for them), a run
// recorder hearing the player's game, and taps on the screen's and the watch's controls as a player
// makes them.
#pragma once

#include <gtest/gtest.h>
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

// A recorded run of the fixed mid-game run, and the build it names.
struct Recorded {
    TempDir dir;
    std::string bytes;
    eng::RunLog log;
    // Why there is none.
    std::string skip;
};

// Plays the run once, recording it; with `fullDisk` on a disk with no room left once the planted
// store is on it, so that every save the run makes is lost; over `launches` launches of the driver.
inline Recorded* record(bool fullDisk, int launches = 1) {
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
    } else if (launches > 1) {
        r = MidGameRun::recordOverLaunches(made->dir, launches);
    } else {
        r = MidGameRun::record(made->dir);
    }
    EXPECT_EQ(r.status, 0) << r.err;
    made->bytes = made->dir.read(MidGameRun::kLogFile);
    std::string why;
    EXPECT_TRUE(eng::RunLogReader::read(made->bytes, made->log, why)) << why;
    return made;
}

// The run every case watches, and the same run on a full disk and over two launches.
inline const Recorded* recorded = nullptr;
inline const Recorded* onAFullDisk = nullptr;
inline const Recorded* overTwoLaunches = nullptr;

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline eng::Random::Streams streamsNow() {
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
        if (overTwoLaunches == nullptr) overTwoLaunches = record(false, 2);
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
