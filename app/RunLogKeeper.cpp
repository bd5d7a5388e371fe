#include "RunLogKeeper.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include "engine/base/AtomicFile.h"
#include "engine/base/Files.h"
#include "engine/core/Random.h"
#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "engine/runlog/RunSeed.h"
#include "model/GameData.h"
#include "store/ExternalSeed.h"
#include "store/RunStart.h"
#include "store/SessionStarts.h"
#include "store/UserData.h"

namespace {

uint32_t lastWave(const eng::RunLog& log) {
    uint32_t wave = 0;
    for (const eng::LogRecord& record : log.sessions.back().records)
        if (const auto* check = std::get_if<eng::Checkpoint>(&record)) wave = check->wave;
    return wave;
}

}  // namespace

RunLogKeeper::~RunLogKeeper() {
    close();
    UserData::getInstance()->setRunLogHooks(nullptr);
}

RunLogKeeper::RunLogKeeper(eng::BuildId build) : build_(std::move(build)) {
    UserData::getInstance()->setRunLogHooks(this);
}

void RunLogKeeper::storePrepared() {
    UserData* store = UserData::getInstance();
    const std::string line = SessionStarts::storeLineNow();
    const std::string bytes = store->readRunLog(RunLogTable::kCurrent);
    eng::RunLog log;
    std::string why;
    const bool readable = !bytes.empty() && eng::RunLogReader::read(bytes, log, why);
    const bool inProgress = store->getSystemData(UserData::kNewGame) == 0;
    if (!inProgress) {
        if (readable && !log.ended) {
            endStoredRun(log);
        } else if (!bytes.empty()) {
            store->dropRunLog();
        }
    } else if (readable && !log.ended && log.build == build_ &&
               RunStart::lastStoreDigest(log) == SessionStarts::storeDigestNow()) {
        resume(log, bytes, line);
        return;
    } else if (!bytes.empty()) {
        // A run this build did not log, or whose log the store does not match: its log begins here.
        store->dropRunLog();
    }
    // The launch's log, on the generator as the store's preparation left it; with no run in
    // progress it waits for the menu's run to begin before the store keeps any of it.
    RunStart start;
    start.generator = eng::Random::gameplayState();
    start.cosmetic = eng::Random::cosmeticState();
    start.store = line;
    recording_ = std::make_unique<LogRecording>();
    recording_->hold(!inProgress);
    recording_->start(&build_, 0, 0, start.encode());
}

void RunLogKeeper::resume(const eng::RunLog& log, const std::string& bytes, const std::string& line) {
    RunStart start;
    start.seed = eng::RunSeed::gameplay(RunStart::runSeedOf(log), SessionStarts::storeDigestNow());
    start.store = line;
    eng::Random::seed(start.seed);
    recording_ = std::make_unique<LogRecording>();
    recording_->start(nullptr, static_cast<uint32_t>(log.sessions.size()), log.sessions.front().externalSeed,
                      start.encode(), bytes);
}

void RunLogKeeper::endStoredRun(const eng::RunLog& log) {
    eng::RunLogWriter tail(0);
    const uint32_t wave = lastWave(log);
    tail.endRun(wave);
    UserData::getInstance()->finishRunLog(tail.pending(), isNewBest(wave));
}

bool RunLogKeeper::isNewBest(uint32_t finalWave) {
    UserData* store = UserData::getInstance();
    if (static_cast<int64_t>(finalWave) != store->getSystemData(UserData::kBestStage)) return false;
    eng::RunLog best;
    std::string why;
    const std::string bytes = store->readRunLog(RunLogTable::kBest);
    return bytes.empty() || !eng::RunLogReader::read(bytes, best, why) || finalWave > best.finalWave;
}

void RunLogKeeper::endRecording() {
    if (!recording_ || !recording_->active()) return;
    // A launch's log whose run never began is no run's.
    if (recording_->held()) {
        recording_->finish();
        return;
    }
    recording_->finishRun(isNewBest(LogRecording::currentWave()));
}

void RunLogKeeper::runStarts() {
    const uint64_t external = ExternalSeed::take();
    // The launch's log is this run's, unless the run takes a seed from outside, which a log names
    // from its first session on: such a run's log begins here instead.
    if (recording_ && recording_->held() && external == 0) {
        if (dropStaleCurrent()) UserData::getInstance()->setRunLogSource(recording_.get());
        recording_->hold(false);
        return;
    }
    // A run left at its extra-chance offer ended without a word: it ends as the next one begins.
    endRecording();
    dropStaleCurrent();
    if (external != 0)
        eng::Random::seedGameplay(eng::RunSeed::gameplay(external, SessionStarts::storeDigestNow()));
    RunStart start;
    start.from = RunStart::From::Run;
    start.generator = eng::Random::gameplayState();
    start.cosmetic = eng::Random::cosmeticState();
    start.hidden = GameData::getInstance()->isHiddenStart;
    start.store = SessionStarts::storeLineNow();
    recording_ = std::make_unique<LogRecording>();
    recording_->start(&build_, 0, external, start.encode());
}

void RunLogKeeper::runEnds() { endRecording(); }

bool RunLogKeeper::dropStaleCurrent() {
    UserData* store = UserData::getInstance();
    if (store->readRunLog(RunLogTable::kCurrent).empty()) return false;
    store->dropRunLog();
    return true;
}

void RunLogKeeper::close() {
    if (recording_) recording_->finish();
}

std::vector<uint8_t> RunLogKeeper::lastLog() const {
    return recording_ ? recording_->bytes() : std::vector<uint8_t>{};
}

bool RunLogKeeper::exportLog(const std::string& slot, const std::string& file, std::string& why) {
    const RunLogTable::Slot which = slot == "best"   ? RunLogTable::kBest
                                    : slot == "last" ? RunLogTable::kLastFinished
                                                     : RunLogTable::kCurrent;
    std::error_code ec;
    // Opening a store that is not there would make an empty one.
    if (!std::filesystem::is_regular_file(eng::Files::writableDir() + UserData::kFileName, ec)) {
        why = "no store in the data folder, so no log to export";
        return false;
    }
    const std::string bytes = UserData::getInstance()->readRunLog(which);
    if (bytes.empty()) {
        why = "the store keeps no log of the " + slot + " run";
        return false;
    }
    if (!eng::AtomicFile::write(file, bytes, why)) {
        why = "cannot write the log " + file + ": " + why;
        return false;
    }
    return true;
}
