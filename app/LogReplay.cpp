#include "LogReplay.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <variant>

#include "BuildInfo.h"
#include "NotedEvents.h"
#include "bridge/GSCommunicator.h"
#include "engine/core/App.h"
#include "engine/core/Director.h"
#include "engine/runlog/RunLogReader.h"
#include "model/GameData.h"
#include "model/ShieldData.h"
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
    if (logged.clockBits != replayed.clockBits || logged.slices != replayed.slices) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "a changed step: at %s the log's clock is %.17g s, the replay's %.17g s", save.c_str(),
                      clockOf(logged.clockBits), clockOf(replayed.clockBits));
        return text;
    }
    if (logged.wave != replayed.wave)
        return "a claimed wave not reached: " + save + " claims wave " + number(logged.wave) +
               ", the replay was at wave " + number(replayed.wave);
    if (logged.storeDigest != replayed.storeDigest)
        return "the replay left another store at " + save +
               " than the log names (edited inputs or starting state)";
    return "";
}

}  // namespace

LogReplay::LogReplay() {
    std::string pattern = (fs::temp_directory_path() / "talvex-replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) scratch_ = pattern + "/";
}

LogReplay::~LogReplay() {
    GSCommunicator::setAnswerSource(nullptr);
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
    if (log_.sessions.size() > 1) {
        why =
            "a log of " + number(log_.sessions.size()) + " sessions: this verifier replays one session only";
        return false;
    }
    const std::string& start = log_.sessions[0].start;
    const size_t newline = start.find('\n');
    unsigned long long seed = 0;
    if (newline == std::string::npos || std::sscanf(start.c_str(), "seed %llu", &seed) != 1 ||
        seed > UINT32_MAX) {
        why = "a starting state this game cannot hold: no seed";
        return false;
    }
    seed_ = static_cast<uint32_t>(seed);
    storeLine_ = start.substr(newline + 1);
    return true;
}

bool LogReplay::prepare(const eng::BuildId& self, std::string& why) {
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    sqlite3* db = store->sqlistOpen();
    const bool applied = StoreJournal::applyStateLine(db, storeLine_);
    const std::string made = db != nullptr ? StoreJournal::stateLine(db) : "";
    store->sqlistClose(db);
    if (!applied || made != storeLine_) {
        why = "a starting state this game cannot hold: its store is not one this build makes";
        return false;
    }
    size_t saves = 0;
    for (const eng::LogRecord& record : log_.sessions[0].records)
        saves += std::holds_alternative<eng::Checkpoint>(record);
    recording_.refuseSavesAfter(saves);
    const NotedEvents noted = NotedEvents::of(log_.sessions[0]);
    recording_.loseTransactions(noted.values(eng::LogEvent::SaveFailed));
    // The service answers as the log says it did, in order; past the last, it gives no answer.
    GSCommunicator::setAnswerSource([answers = noted.values(eng::LogEvent::ServiceAnswer),
                                     next = size_t(0)](GSCommunicator::Screen) mutable {
        return next < answers.size() ? static_cast<int>(answers[next++] % 4) - 1 : -1;
    });
    recording_.start(self, seed_);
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
    const auto& records = log_.sessions[0].records;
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

bool LogReplay::judge(std::string& why) {
    recording_.finish();
    if (!refusal_.empty()) {
        why = refusal_;
        return false;
    }
    // The replay's own log notes what the game noted as it replayed.
    eng::RunLog replayLog;
    const std::vector<uint8_t> bytes = recording_.bytes();
    if (eng::RunLogReader::read(bytes.data(), bytes.size(), replayLog, why)) {
        why = NotedEvents::difference(NotedEvents::of(log_.sessions[0]),
                                      NotedEvents::of(replayLog.sessions.at(0)));
    } else {
        why = "the replay's own log does not read back: " + why;
    }
    if (!why.empty()) return false;
    std::vector<eng::Checkpoint> logged;
    for (const eng::LogRecord& record : log_.sessions[0].records)
        if (const auto* check = std::get_if<eng::Checkpoint>(&record)) logged.push_back(*check);
    const std::vector<eng::Checkpoint>& replayed = recording_.checkpoints();
    for (size_t i = 0; i < logged.size() && i < replayed.size(); ++i) {
        why = difference(i, logged[i], replayed[i]);
        if (!why.empty()) return false;
    }
    if (logged.size() != replayed.size()) {
        why = "the log names " + number(logged.size()) + " saves, the replay made " + number(replayed.size());
        return false;
    }
    if (log_.ended && !replayed.empty() && log_.finalWave != replayed.back().wave) {
        why = "a claimed wave not reached: the log ends on wave " + number(log_.finalWave) +
              ", the replay on " + number(replayed.back().wave);
        return false;
    }
    return true;
}

std::string LogReplay::summary() const {
    const ShieldData* stage = GameData::getInstance()->stageNum;
    const uint64_t digest = LogRecording::storeDigestNow();
    char text[160];
    std::snprintf(text, sizeof text, "wave %lld\nbest %lld\nstore %016" PRIx64 "\n",
                  static_cast<long long>(stage != nullptr ? stage->getNum() : 0),
                  static_cast<long long>(UserData::getInstance()->getSystemData(UserData::kBestStage)),
                  digest);
    return text;
}
