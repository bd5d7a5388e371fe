#include "LogReplay.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <variant>

#include "BuildInfo.h"
#include "NotedEvents.h"
#include "bridge/GSCommunicator.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/runlog/Checksum.h"
#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunSeed.h"
#include "model/GameData.h"
#include "model/ShieldData.h"
#include "scenes/AppDelegate.h"
#include "store/StoreJournal.h"
#include "store/UserData.h"

namespace {

namespace fs = std::filesystem;

std::string number(uint64_t value) { return std::to_string(value); }

double clockOf(uint64_t bits) {
    double clock = 0;
    std::memcpy(&clock, &bits, sizeof clock);
    return clock;
}

// The first difference between a checkpoint of the log and the replay's, as the reason it gives.
std::string difference(size_t index, const eng::Checkpoint& logged, const eng::Checkpoint& replayed) {
    const std::string save = "save " + number(index + 1);
    if (logged.frame != replayed.frame)
        return "edited inputs: " + save + " came after frame " + number(logged.frame) +
               " in the log, after frame " + number(replayed.frame) + " in the replay";
    if (logged.clockBits != replayed.clockBits) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "a changed step: at %s the log's clock is %.17g s, the replay's %.17g s", save.c_str(),
                      clockOf(logged.clockBits), clockOf(replayed.clockBits));
        return text;
    }
    // The same frames of the same steps ran other logic: the input, or what it met, was not the run's.
    if (logged.slices != replayed.slices)
        return "edited inputs: " + save + " came after " + number(logged.slices) +
               " logic slices in the log, after " + number(replayed.slices) + " in the replay";
    if (logged.wave != replayed.wave)
        return "a claimed wave not reached: " + save + " claims wave " + number(logged.wave) +
               ", the replay was at wave " + number(replayed.wave);
    if (logged.storeDigest != replayed.storeDigest)
        return "the replay left another store at " + save +
               " than the log names (edited inputs or starting state)";
    return "";
}

std::vector<eng::Checkpoint> checkpointsOf(const eng::LogSession& session) {
    std::vector<eng::Checkpoint> all;
    for (const eng::LogRecord& record : session.records)
        if (const auto* check = std::get_if<eng::Checkpoint>(&record)) all.push_back(*check);
    return all;
}

}  // namespace

LogReplay::LogReplay() {
    std::string pattern = (fs::temp_directory_path() / "talvex-replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) scratch_ = pattern + "/";
}

LogReplay::~LogReplay() {
    GSCommunicator::setAnswerSource(nullptr);
    recording_.reset();
    UserData::getInstance()->setRunLogHooks(nullptr);
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
}

bool LogReplay::load(const std::string& path, const eng::BuildId& self, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        why = "the log " + path + " is not a regular file";
        return false;
    }
    // Bounded before anything is read: a log claims nothing beyond its bytes.
    const auto size = fs::file_size(path, ec);
    if (ec || size > eng::RunLogLimits::kMaxLogBytes) {
        why = "the log " + path + " is longer than any log may be";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!eng::RunLogReader::read(bytes, log_, why)) {
        why = "no run log: " + why;
        return false;
    }
    if (!(log_.build == self)) {
        why = "a build this verifier cannot replay: the log was recorded by " +
              BuildInfo::describe(log_.build) + "; this is " + BuildInfo::describe(self);
        return false;
    }
    return starts_.read(log_, why);
}

bool LogReplay::prepare(size_t index, AppDelegate& app, std::string& why) {
    const RunStart& start = starts_[index];
    if (!starts_.prepare(index, ended_, why)) return false;
    recording_.reset();
    if (start.from == RunStart::From::Run) {
        // The recording begins where the game began it, as the run's battle is built.
        app.openNewRunFirst(start.hidden);
        return true;
    }
    // As a new process has it.
    GameData::getInstance()->isHiddenStart = false;
    eng::Random::seed(start.seed);
    return true;
}

void LogReplay::storePrepared() {
    // The game's keeper seeds and starts recording a launch's session here.
    const RunStart& start = starts_[session_];
    if (start.from != RunStart::From::Launch) return;
    if (!SessionStarts::seedStreams(start)) {
        refuse("a starting state this game cannot hold: its generator");
        return;
    }
    // A launch with no run in progress plays the menu first: its first new run is the log's.
    runBegun_ = UserData::getInstance()->getSystemData(UserData::kNewGame) == 0;
    startRecording();
}

void LogReplay::startRecording() {
    const eng::LogSession& session = log_.sessions[session_];
    recording_ = std::make_unique<LogRecording>();
    recording_->refuseSavesAfter(checkpointsOf(session).size());
    const NotedEvents noted = NotedEvents::of(session);
    recording_->loseTransactions(noted.values(eng::LogEvent::SaveFailed));
    // The service answers as the log says it did, in order; past the last, it gives no answer.
    GSCommunicator::setAnswerSource([answers = noted.values(eng::LogEvent::ServiceAnswer),
                                     next = size_t(0)](GSCommunicator::Screen) mutable {
        return next < answers.size() ? GSCommunicator::answerOf(answers[next++]) : -1;
    });
    // A log of its own, whichever session this is, so that it reads back for judge().
    recording_->start(build_, 0, session.externalSeed, session.start);
}

void LogReplay::runStarts() {
    if (recording_ && recording_->active()) {
        // Another run begins in the replay: the log's run is over.
        if (std::exchange(runBegun_, true)) runEnds();
        return;
    }
    if (recording_ || session_ != 0 || starts_[0].from != RunStart::From::Run) return;
    if (!SessionStarts::seedStreams(starts_[0])) {
        refuse("a starting state this game cannot hold: its generator");
        return;
    }
    runBegun_ = true;
    startRecording();
}

void LogReplay::runEnds() {
    if (!recording_ || !recording_->active()) return;
    recording_->finish();
    ended_ = true;
    endWave_ = LogRecording::currentWave();
}

bool LogReplay::play(const eng::BuildId& self, std::string& why) {
    build_ = &self;
    UserData::getInstance()->setRunLogHooks(this);
    for (size_t index = 0; index < log_.sessions.size(); ++index) {
        // Each session is a launch of its own: nothing of the last one's scene, timers or input.
        if (index > 0) eng::Director::get().reset();
        session_ = index;
        next_ = 0;
        runLeft_ = 0;
        // A launch begins in the foreground, its own tab's.
        away_ = takenOver_ = false;
        AppDelegate app;
        if (!prepare(index, app, why)) return false;
        eng::Platform::get().run(app);
        if (const std::string failure = app.failure(); !failure.empty()) {
            why = failure;
            return false;
        }
        if (!judge(index, why)) return false;
    }
    return true;
}

void LogReplay::deliver(const eng::LogRecord& record) {
    eng::InputDispatcher& input = eng::Director::get().input();
    if (const auto* touch = std::get_if<eng::TouchInput>(&record)) {
        const int id = static_cast<int>(touch->id);
        const eng::Vec2 p{touch->x, touch->y};
        switch (touch->phase) {
            case eng::TouchPhase::Down:
                input.touchDown(id, p);
                break;
            case eng::TouchPhase::Move:
                input.touchMove(id, p);
                break;
            case eng::TouchPhase::Up:
                input.touchUp(id, p);
                break;
            case eng::TouchPhase::Cancel:
                id == eng::InputDispatcher::kAllTouches ? input.touchCancelAll() : input.touchCancel(id);
                break;
        }
    } else if (const auto* key = std::get_if<eng::KeyInput>(&record)) {
        input.keyReleased(static_cast<int>(key->code));
    } else if (const auto* event = std::get_if<eng::OutsideEvent>(&record)) {
        deliver(*event);
    }
}

void LogReplay::deliver(const eng::OutsideEvent& event) {
    eng::App* app = eng::App::instance();
    switch (event.kind) {
        case eng::LogEvent::FocusLost:
        case eng::LogEvent::FocusGained:
            eng::Director::get().input().focusChanged(event.kind == eng::LogEvent::FocusGained);
            break;
        // A backend reports each change once, so a repeated one is a log made up.
        case eng::LogEvent::PageHidden:
        case eng::LogEvent::PageShown:
            if (away_ == (event.kind == eng::LogEvent::PageHidden)) {
                refuse("an outside event out of place: the game went to the background or came back twice");
            } else if ((away_ = !away_)) {
                app->enterBackground();
            } else {
                app->enterForeground();
            }
            break;
        case eng::LogEvent::Takeover:
            takenOver_ = true;
            break;
        default:
            break;
    }
}

bool LogReplay::refuse(const std::string& why) {
    if (refusal_.empty()) refusal_ = why;
    return false;
}

bool LogReplay::nextFrame(float& step) {
    const auto& records = log_.sessions[session_].records;
    while (runLeft_ == 0) {
        if (next_ >= records.size()) return false;
        const eng::LogRecord& record = records[next_++];
        if (const auto* run = std::get_if<eng::FrameRun>(&record)) {
            // No backend runs a frame then: a log that has one was made up or moved the event.
            if (takenOver_)
                return refuse("an outside event out of place: frames after another tab took the game over");
            if (!eng::Director::get().isAnimating())
                return refuse("an outside event out of place: frames while the game was in the background");
            runLeft_ = run->frames;
            runStep_ = run->step;
        } else {
            deliver(record);
        }
    }
    --runLeft_;
    step = runStep_;
    return true;
}

bool LogReplay::judge(size_t index, std::string& why) {
    if (recording_) recording_->finish();
    if (!refusal_.empty()) {
        why = refusal_;
        return false;
    }
    // The replay's own log notes what the game noted as it replayed.
    if (recording_) {
        eng::RunLog replayLog;
        const std::vector<uint8_t> bytes = recording_->bytes();
        if (eng::RunLogReader::read(bytes.data(), bytes.size(), replayLog, why)) {
            why = NotedEvents::difference(NotedEvents::of(log_.sessions[index]),
                                          NotedEvents::of(replayLog.sessions.at(0)));
        } else {
            why = "the replay's own log does not read back: " + why;
        }
        if (!why.empty()) return false;
    }
    const std::vector<eng::Checkpoint> logged = checkpointsOf(log_.sessions[index]);
    static const std::vector<eng::Checkpoint> kNone;
    const std::vector<eng::Checkpoint>& replayed = recording_ ? recording_->checkpoints() : kNone;
    const std::string in = log_.sessions.size() > 1 ? " (in " + SessionStarts::sessionName(index) + ")" : "";
    for (size_t i = 0; i < logged.size() && i < replayed.size(); ++i) {
        why = difference(i, logged[i], replayed[i]);
        if (!why.empty()) {
            why += in;
            return false;
        }
    }
    if (logged.size() != replayed.size()) {
        why = "the log names " + number(logged.size()) + " saves, the replay made " +
              number(replayed.size()) + in;
        return false;
    }
    if (index + 1 < log_.sessions.size() || !log_.ended) return true;
    // A run the store marked over without a word (closed at the extra-chance offer, or killed before
    // its first wave was won) was ended by the next launch: its replay leaves the store marking it over.
    const bool over = ended_ || UserData::getInstance()->getSystemData(UserData::kNewGame) != 0;
    const uint32_t reached = ended_ ? endWave_ : (replayed.empty() ? 0 : replayed.back().wave);
    if (!over || log_.finalWave != reached) {
        why = "a claimed wave not reached: the log ends the run on wave " + number(log_.finalWave) +
              ", the replay " + (over ? "on wave " : "never ended it; it was at wave ") + number(reached);
        return false;
    }
    return true;
}

std::string LogReplay::summary() const {
    const ShieldData* stage = GameData::getInstance()->stageNum;
    const uint64_t digest = SessionStarts::storeDigestNow();
    char text[200];
    std::snprintf(text, sizeof text, "wave %lld\nbest %lld\nstore %016" PRIx64 "\nsessions %zu\n",
                  static_cast<long long>(stage != nullptr ? stage->getNum() : 0),
                  static_cast<long long>(UserData::getInstance()->getSystemData(UserData::kBestStage)),
                  digest, log_.sessions.size());
    return text;
}
