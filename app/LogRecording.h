// Records a run from launch into a run log: the starting state (the generator's seed and the store
// as the run begins, StoreJournal's state line), then through the engine's recorder every frame and
// input, and with every save a checkpoint in the store's own transaction (the store keeps the log in
// its RUNLOG table). At the end a last checkpoint names the store as the run leaves it, and the
// whole log is written to a file. The verifier records its replay the same way and compares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/RunRecorder.h"
#include "store/RunLogSource.h"

class LogRecording : public RunLogSource {
public:
    LogRecording() = default;
    ~LogRecording() override;
    LogRecording(const LogRecording&) = delete;
    LogRecording& operator=(const LogRecording&) = delete;

    // The starting state of a session that begins now: the seed, then the store's state line.
    static std::string startState(uint32_t seed);
    // The digest of the store as it stands, on a connection of its own.
    static uint64_t storeDigestNow();
    // Prepares the store in the writable folder, notes the starting state and starts recording; the
    // caller seeds the generator with `seed` right after.
    void start(const eng::BuildId& build, uint32_t seed);
    // The last checkpoint (the store as the run leaves it) when anything happened since the last
    // save; recording stops.
    void finish();
    // The whole log so far: every saved chunk and what waits for the next save.
    std::vector<uint8_t> bytes() const;
    // Every checkpoint written, in order (those of lost saves taken back).
    const std::vector<eng::Checkpoint>& checkpoints() const { return checkpoints_; }

    // From then on every save is refused: a replay makes no save its log does not have, even in the
    // frame where the log ends (a killed run's last frame may have had a save in flight).
    void refuseSavesAfter(size_t saves) { saveLimit_ = saves; }

    // The store transactions a replay loses as its log lost them, by their numbers in the session
    // (the log's SaveFailed values).
    void loseTransactions(std::vector<int64_t> numbers);

    const std::vector<uint8_t>* sealForSave(uint64_t storeDigest) override;
    void saveEnded(bool committed) override;
    bool losesTransaction() override;
    void transactionLost() override;

private:
    void checkpoint(uint64_t storeDigest);

    eng::RunRecorder recorder_;
    std::vector<uint8_t> saved_;
    std::vector<eng::Checkpoint> checkpoints_;
    bool active_ = false;
    size_t saveLimit_ = SIZE_MAX;
    bool refused_ = false;
    // A save refused beyond the replay's log is no loss of the run's.
    bool refusedLoss_ = false;
    int64_t transactions_ = 0;
    std::vector<int64_t> toLose_;
};
