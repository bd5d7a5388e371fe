// Records one run's log as it plays: a session's starting state (RunStart), then through the
// engine's recorder every frame and input, and with every save a checkpoint in the store's own
// transaction (the store keeps the log in its RUNLOG table). A run's first session writes the log's
// head; a later launch's session goes on from the bytes the store kept. When the run ends its last
// records and its end join the log as the store moves it to the finished slots. The verifier records
// its replay the same way and compares.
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

    // The wave of the battle in hand (0 before any).
    static uint32_t currentWave();

    // Starts recording a session numbered `index` from `start`: with `build`, the log's head and its
    // first session; without, a session that goes on from `earlier`, the log's bytes so far.
    void start(const eng::BuildId* build, uint32_t index, uint64_t externalSeed, const std::string& start,
               const std::string& earlier = {});
    // The last checkpoint (the store as the session leaves it) when anything happened since the
    // last save; recording stops.
    void finish();
    // The run is over: finish(), then its end, and the store keeps the log as the last finished
    // run's (and the best run's for `best`). False when the store lost it.
    bool finishRun(bool best);
    bool active() const { return active_; }
    // While held, saves take their checkpoints but the store is handed nothing: a launch's log waits
    // for the launch's run to begin, so that a launch that plays none leaves the slots alone.
    void hold(bool held) { held_ = held; }
    bool held() const { return held_; }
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
    void stop();

    eng::RunRecorder recorder_;
    std::vector<uint8_t> saved_;
    std::vector<eng::Checkpoint> checkpoints_;
    bool active_ = false;
    size_t saveLimit_ = SIZE_MAX;
    bool refused_ = false;
    bool held_ = false;
    // A save refused beyond the replay's log is no loss of the run's.
    bool refusedLoss_ = false;
    int64_t transactions_ = 0;
    std::vector<int64_t> toLose_;
};
