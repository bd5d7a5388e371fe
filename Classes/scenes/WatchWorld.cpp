/*
 * Drives a run log through the real game code by exchanging the process-wide singletons for a set
 * held in the object. open() decodes and checks the log, counts its frames and launches session 0,
 * and has to succeed before anything plays. After that play() and playToBattle() both go through
 * run(), which asks nextFrame() for a recorded step and hands it to the director's main loop.
 * nextFrame() calls launch() again when a session runs out of frames. Work on the replayed game
 * happens between swapIn() and swapOut(), so the usual getInstance() calls reach the replay there.
 */
#include "scenes/WatchWorld.h"

#include <unistd.h>

#include <filesystem>
#include <variant>

#include "bridge/ReplayWatch.h"
#include "engine/core/RunRecorder.h"
#include "engine/runlog/RunLogReader.h"
#include "game/GameScene.h"
#include "model/GameData.h"
#include "scenes/AppDelegate.h"
#include "store/ReplayedLosses.h"
#include "store/RunStart.h"
#include "store/SessionStarts.h"
#include "store/UserData.h"

namespace {

namespace fs = std::filesystem;

std::string makeScratch() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "talvex-watch-XXXXXX").string();
    // mkdtemp fills in the X's in place, so `pattern` holds the real folder name afterwards. An
    // empty result means no folder could be made, and open() then refuses every log.
    return mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
}

}  // namespace

WatchWorld::WatchWorld() : scratch_(makeScratch()) {}

WatchWorld::~WatchWorld() {
    // Its nodes go while its game state is in: a die freed takes its pips off that battle's totals.
    swapIn();
    eng::Director::get().reset();
    swapOut();
    // Only after swapOut() do store_ and game_ point at the replay's objects again; destroyed
    // before it, they would be the player's.
    UserData::destroy(store_);
    GameData::destroy(game_);
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
}

void WatchWorld::swapIn() {
    // Read before GameData is exchanged: afterwards getInstance() gives the replay's flag instead
    // of the player's.
    const bool playerMuted = GameData::getInstance()->isMute;
    eng::Director::get().swapStage(stage_);
    game_ = GameData::exchange(game_);
    store_ = UserData::exchange(store_);
    eng::Random::swapStreams(streams_);
    folder_ = eng::Files::writableDir();
    eng::Files::setWritableDir(scratch_);
    onWritableChanged_ = eng::Files::exchangeOnWritableChanged(nullptr);
    recorder_ = eng::RunRecorder::active();
    eng::RunRecorder::setActive(nullptr);
    ReplayWatch::setReplaying(true, playerMuted);
    in_ = true;
}

// Repeats the exchanges of swapIn(), so stage_, game_, store_ and streams_ hold the replay again
// as its last frame left it, ready for the next swapIn(). The two must strictly alternate: a
// second swapIn() in a row would bring the player's state back into play.
void WatchWorld::swapOut() {
    ReplayWatch::setReplaying(false);
    eng::RunRecorder::setActive(recorder_);
    eng::Files::exchangeOnWritableChanged(std::move(onWritableChanged_));
    eng::Files::setWritableDir(folder_);
    eng::Random::swapStreams(streams_);
    store_ = UserData::exchange(store_);
    game_ = GameData::exchange(game_);
    eng::Director::get().swapStage(stage_);
    in_ = false;
}

// Does not nest, because the swaps are plain exchanges: `work` must not call play(), storeDigest()
// or anything else that comes back through here.
template <class F>
int WatchWorld::inside(F&& work) {
    swapIn();
    const int result = work();
    swapOut();
    return result;
}

bool WatchWorld::open(const std::string& bytes, const eng::BuildId& self, std::string& why) {
    std::string detail;
    if (scratch_.empty() || !eng::RunLogReader::read(bytes, log_, detail)) {
        eng::log("Watch: no run log: %s", detail.c_str());
        why = kDamaged;
        return false;
    }
    if (!(log_.build == self)) {
        eng::log("Watch: the log comes from commit %s", log_.build.commit.c_str());
        why = kOtherBuild;
        return false;
    }
    // SessionStarts keeps a pointer to log_, so log_ must stay in place and unchanged for as long
    // as starts_ is used.
    starts_ = std::make_unique<SessionStarts>();
    if (!starts_->read(log_, detail) || log_.sessions.empty()) {
        eng::log("Watch: %s", detail.c_str());
        why = kNoStart;
        return false;
    }
    // One FrameRun record stands for several frames, so the counts are summed: runs of 100 and 50
    // in one session and 30 in the next give 180.
    for (const eng::LogSession& session : log_.sessions)
        for (const eng::LogRecord& record : session.records)
            if (const auto* run = std::get_if<eng::FrameRun>(&record)) frameCount_ += run->frames;
    return inside([&] {
               if (launch(0, detail)) return 1;
               eng::log("Watch: %s", detail.c_str());
               why = kNoStart;
               return 0;
           }) == 1;
}

// As the verifier launches a session: its store made or checked, the streams seeded, then the game
// launched on it. A log begun with a new run from the menu names the generator as the run's battle
// was built, and nothing draws from it before the battle is.
bool WatchWorld::launch(size_t index, std::string& why) {
    const RunStart& start = (*starts_)[index];
    UserData* store = UserData::getInstance();
    if (index > 0) {
        // A launch of its own: nothing of the last one's scene, timers or input, no saves counted.
        eng::Director::get().reset();
        store->setRunLogSource(nullptr);
    }
    if (!starts_->prepare(index, losses_ != nullptr && losses_->runEnded(), why)) return false;
    // Each SaveFailed value is the number of a transaction the run lost; ReplayedLosses makes the
    // replayed store fail at the same numbers.
    std::vector<int64_t> lost;
    for (const eng::LogRecord& record : log_.sessions[index].records) {
        const auto* event = std::get_if<eng::OutsideEvent>(&record);
        if (event != nullptr && event->kind == eng::LogEvent::SaveFailed) lost.push_back(event->value);
    }
    auto losses = std::make_unique<ReplayedLosses>(std::move(lost), start.from == RunStart::From::Run);
    // The store gets the new hooks before losses_ is replaced, since that assignment frees the old
    // object the store was still pointing at.
    store->setRunLogHooks(losses.get());
    losses_ = std::move(losses);
    AppDelegate::FirstScene first;
    if (start.from == RunStart::From::Run)
        first = {true, start.hidden};
    else
        GameData::getInstance()->isHiddenStart = false;
    if (!SessionStarts::seedStreams(start)) {
        why = "a starting state this game cannot hold: its generator";
        return false;
    }
    // The director holds the replay's stage while this can fire in play, so a store that will not
    // open ends the replay, which ended() then reports.
    store->setOpenFailureHandler([](const std::string&) { eng::Director::get().end(); });
    if (!AppDelegate::startGame(why, first)) return false;
    // Added only once the new session has started, so the total neither drops nor counts twice:
    // after a first session of 300 frames, framesPlayed() goes on from 300 + 0. If the launch
    // fails, the old player stays and keeps its count.
    if (player_) earlierFrames_ += player_->framesPlayed();
    player_ = std::make_unique<eng::RunLogPlayer>(log_.sessions[index]);
    session_ = index;
    return true;
}

bool WatchWorld::nextFrame(float& step) {
    // A loop rather than a single test, because a session just launched may have no frames itself
    // and is then passed over too.
    while (!player_->nextFrame(step)) {
        if (session_ + 1 >= log_.sessions.size()) return false;
        if (std::string why; !launch(session_ + 1, why)) {
            eng::log("Watch: %s", why.c_str());
            stopReason_ = kBroken;
            return false;
        }
    }
    return true;
}

// True as well before a successful open(), when there is no player yet.
bool WatchWorld::ended() const { return !player_ || stopped_ || stage_.isEnding(); }

int WatchWorld::play(int frames) { return run(frames, false); }

int WatchWorld::playToBattle(int limit) { return run(limit, true); }

int WatchWorld::run(int frames, bool toBattle) {
    if (ended() || frames <= 0) return 0;
    return inside([&] {
        int played = 0;
        float step = 0;
        // The conditions are tested before a step is taken from the log, so no recorded frame is
        // consumed without being played. If the battle first shows after frame 120,
        // playToBattle(600) returns 120, and a second call returns 0.
        while (played < frames && !eng::Director::get().isEnding() && !(toBattle && inBattle())) {
            if (!nextFrame(step)) {
                stopped_ = true;
                break;
            }
            eng::Director::get().mainLoop(step);
            ++played;
        }
        return played;
    });
}

bool WatchWorld::inBattle() const {
    // In play, the stage is the director's; out of it, the world's own.
    const eng::Scene* scene = in_ ? eng::Director::get().runningScene() : stage_.runningScene();
    if (scene == nullptr) return false;
    for (const eng::Node* child : scene->children())
        if (dynamic_cast<const GameScene*>(child) != nullptr) return true;
    return false;
}

// Reads game_ directly, which is the replay's only between plays. Gives 0 while no stage is set.
int WatchWorld::wave() const {
    const ShieldData* stage = game_ != nullptr ? game_->stageNum : nullptr;
    return stage != nullptr ? static_cast<int>(stage->getNum()) : 0;
}

uint64_t WatchWorld::storeDigest() {
    uint64_t digest = 0;
    // The digest leaves through the capture because inside() returns an int, too narrow for 64
    // bits.
    inside([&] {
        UserData* store = UserData::getInstance();
        sqlite3* db = store->sqlistOpen();
        digest = UserData::storeDigest(db);
        store->sqlistClose(db);
        return 0;
    });
    return digest;
}
