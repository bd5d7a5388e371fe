// What a watched replay's store is told by its run's log: it loses the very transactions the run
// lost (a full disk, a read-only file), counted as the store begins them, so the replayed game reacts
// as the run did and its store ends where the run's did. It appends nothing: a watch keeps no log.
// It begins counting where the run's recorder began: as the launch has prepared the store, or for a
// log begun with a new run from the menu, as that run's battle is built.
#pragma once

#include <cstdint>
#include <vector>

#include "store/RunLogHooks.h"
#include "store/RunLogSource.h"

class ReplayedLosses : public RunLogSource, public RunLogHooks {
public:
    // The numbers the log gives its lost saves (their SaveFailed values), in any order; `fromRun`
    // for a log begun with a new run. Set as the store's hooks, it makes itself the log source.
    ReplayedLosses(std::vector<int64_t> lost, bool fromRun);

    const std::vector<uint8_t>* sealForSave(uint64_t) override { return &nothing_; }
    void saveEnded(bool) override {}
    bool losesTransaction() override;

    void storePrepared() override;
    void runStarts() override;
    void runEnds() override { ended_ = true; }
    // The replayed game has ended the run.
    bool runEnded() const { return ended_; }

private:
    std::vector<int64_t> lost_;
    bool fromRun_;
    int64_t begun_ = 0;
    bool ended_ = false;
    const std::vector<uint8_t> nothing_;
};
