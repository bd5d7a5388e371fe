/*
 * Keeps a run's log in two parts, the bytes already saved and those pending in the recorder's
 * writer, and moves them from one to the other as the store saves. For a save, sealForSave() adds
 * a checkpoint and saveEnded() then settles it by the outcome. start() registers the object with
 * the store and the engine; stop() takes it off both.
 */
#include "LogRecording.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/GameData.h"
#include "model/ShieldData.h"
#include "store/SessionStarts.h"
#include "store/UserData.h"

LogRecording::~LogRecording() { stop(); }

uint32_t LogRecording::currentWave() {
    const ShieldData* stage = GameData::getInstance()->stageNum;
    return stage != nullptr ? static_cast<uint32_t>(stage->getNum()) : 0;
}

void LogRecording::start(const eng::BuildId* build, uint32_t index, uint64_t externalSeed,
                         const std::string& start, const std::string& earlier) {
    saved_.assign(earlier.begin(), earlier.end());
    if (build != nullptr) recorder_.writer().startRun(*build);
    recorder_.writer().beginSession(index, externalSeed, start);
    eng::RunRecorder::setActive(&recorder_);
    UserData::getInstance()->setRunLogSource(this);
    active_ = true;
}

void LogRecording::checkpoint(uint64_t storeDigest) {
    eng::RunLogWriter& writer = recorder_.writer();
    writer.checkpoint(currentWave(), storeDigest);
    const double clock = writer.sessionClock();
    // The clock is kept as its bit pattern, so a comparison is exact to the last bit; the 0 holds
    // the field until the copy below.
    eng::Checkpoint check{writer.sessionFrames(), writer.sessionSlices(), currentWave(), storeDigest, 0};
    std::memcpy(&check.clockBits, &clock, sizeof check.clockBits);
    checkpoints_.push_back(check);
}

const std::vector<uint8_t>* LogRecording::sealForSave(uint64_t storeDigest) {
    // The limit counts checkpoints held: with a limit of 2 the third save is refused, while a
    // failed save, whose checkpoint is taken back, uses none of it.
    refused_ = checkpoints_.size() >= saveLimit_;
    if (refused_) return nullptr;
    checkpoint(storeDigest);
    static const std::vector<uint8_t> kNothing;
    return held_ ? &kNothing : &recorder_.writer().pending();
}

void LogRecording::saveEnded(bool committed) {
    eng::RunLogWriter& writer = recorder_.writer();
    if (refused_) {
        refused_ = false;
        refusedLoss_ = true;
        return;
    }
    if (committed && held_) {
        writer.kept();
    } else if (committed) {
        // Copied while still pending, before saved() is called: bytes() joins the two parts, so a
        // chunk must be in one of them alone.
        saved_.insert(saved_.end(), writer.pending().begin(), writer.pending().end());
        writer.saved();
    } else {
        writer.unseal();
        checkpoints_.pop_back();
    }
}

void LogRecording::loseTransactions(std::vector<int64_t> numbers) {
    // losesTransaction() looks numbers up by binary search, which needs them sorted.
    std::sort(numbers.begin(), numbers.end());
    toLose_ = std::move(numbers);
}

bool LogRecording::losesTransaction() {
    // Counted before the lookup, so the first transaction is number 1.
    ++transactions_;
    return std::binary_search(toLose_.begin(), toLose_.end(), transactions_);
}

void LogRecording::transactionLost() {
    // The exchange clears the mark, so one refused save excuses one loss and the next is logged.
    if (std::exchange(refusedLoss_, false)) return;
    recorder_.event(eng::LogEvent::SaveFailed, transactions_);
}

void LogRecording::stop() {
    if (!active_) return;
    UserData* store = UserData::getInstance();
    store->setRunLogSource(nullptr);
    eng::RunRecorder::setActive(nullptr);
    active_ = false;
}

void LogRecording::finish() {
    if (!active_) return;
    stop();
    // A session that ends right at a save (or is cut there) has nothing more to name.
    if (recorder_.writer().hasNews()) checkpoint(SessionStarts::storeDigestNow());
}

bool LogRecording::finishRun(bool best) {
    if (!active_) return false;
    // This clears active_, so a second call returns false and the run's end is not written twice.
    finish();
    eng::RunLogWriter& writer = recorder_.writer();
    writer.endRun(currentWave());
    if (!UserData::getInstance()->finishRunLog(writer.pending(), best)) return false;
    saved_.insert(saved_.end(), writer.pending().begin(), writer.pending().end());
    writer.saved();
    return true;
}

std::vector<uint8_t> LogRecording::bytes() const {
    std::vector<uint8_t> all = saved_;
    const std::vector<uint8_t>& pending = recorder_.writer().pending();
    all.insert(all.end(), pending.begin(), pending.end());
    return all;
}
