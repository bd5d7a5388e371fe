#include "LogRecording.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/GameData.h"
#include "model/ShieldData.h"
#include "store/StoreJournal.h"
#include "store/UserData.h"

namespace {

uint32_t currentWave() {
    const ShieldData* stage = GameData::getInstance()->stageNum;
    return stage != nullptr ? static_cast<uint32_t>(stage->getNum()) : 0;
}

}  // namespace

LogRecording::~LogRecording() {
    if (!active_) return;
    UserData::getInstance()->setRunLogSource(nullptr);
    eng::RunRecorder::setActive(nullptr);
}

std::string LogRecording::startState(uint32_t seed) {
    UserData* store = UserData::getInstance();
    store->generateSystemData();
    store->generateGameRecordDataTable();
    sqlite3* db = store->sqlistOpen();
    std::string line = db != nullptr ? StoreJournal::stateLine(db) : "";
    store->sqlistClose(db);
    return "seed " + std::to_string(seed) + "\n" + line;
}

uint64_t LogRecording::storeDigestNow() {
    UserData* store = UserData::getInstance();
    sqlite3* db = store->sqlistOpen();
    const uint64_t digest = UserData::storeDigest(db);
    store->sqlistClose(db);
    return digest;
}

void LogRecording::start(const eng::BuildId& build, uint32_t seed) {
    const std::string start = startState(seed);
    recorder_.writer().startRun(build);
    recorder_.writer().beginSession(0, 0, start);
    eng::RunRecorder::setActive(&recorder_);
    UserData::getInstance()->setRunLogSource(this);
    active_ = true;
}

void LogRecording::checkpoint(uint64_t storeDigest) {
    eng::RunLogWriter& writer = recorder_.writer();
    writer.checkpoint(currentWave(), storeDigest);
    const double clock = writer.sessionClock();
    eng::Checkpoint check{writer.sessionFrames(), writer.sessionSlices(), currentWave(), storeDigest, 0};
    std::memcpy(&check.clockBits, &clock, sizeof check.clockBits);
    checkpoints_.push_back(check);
}

const std::vector<uint8_t>* LogRecording::sealForSave(uint64_t storeDigest) {
    refused_ = checkpoints_.size() >= saveLimit_;
    if (refused_) return nullptr;
    checkpoint(storeDigest);
    return &recorder_.writer().pending();
}

void LogRecording::saveEnded(bool committed) {
    eng::RunLogWriter& writer = recorder_.writer();
    if (refused_) {
        refused_ = false;
        refusedLoss_ = true;
        return;
    }
    if (committed) {
        saved_.insert(saved_.end(), writer.pending().begin(), writer.pending().end());
        writer.saved();
    } else {
        writer.unseal();
        checkpoints_.pop_back();
    }
}

void LogRecording::loseTransactions(std::vector<int64_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    toLose_ = std::move(numbers);
}

bool LogRecording::losesTransaction() {
    ++transactions_;
    return std::binary_search(toLose_.begin(), toLose_.end(), transactions_);
}

void LogRecording::transactionLost() {
    if (std::exchange(refusedLoss_, false)) return;
    recorder_.event(eng::LogEvent::SaveFailed, transactions_);
}

void LogRecording::finish() {
    if (!active_) return;
    UserData::getInstance()->setRunLogSource(nullptr);
    eng::RunRecorder::setActive(nullptr);
    active_ = false;
    // A run that ends right at a save (or is cut there) has nothing more to name.
    if (recorder_.writer().hasNews()) checkpoint(storeDigestNow());
}

std::vector<uint8_t> LogRecording::bytes() const {
    std::vector<uint8_t> all = saved_;
    const std::vector<uint8_t>& pending = recorder_.writer().pending();
    all.insert(all.end(), pending.begin(), pending.end());
    return all;
}
