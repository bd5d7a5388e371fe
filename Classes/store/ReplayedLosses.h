// What a watched replay's store is told by its run's log: it loses the very transactions the run
// lost (a full disk, a read-only file), counted as the store begins them, so the replayed game reacts
// as the run did and its store ends where the run's did. It appends nothing: a watch keeps no log.
#pragma once

#include <cstdint>
#include <vector>

#include "store/RunLogSource.h"

class ReplayedLosses : public RunLogSource {
public:
    // The numbers the log gives its lost saves (their SaveFailed values), in any order.
    explicit ReplayedLosses(std::vector<int64_t> lost);

    const std::vector<uint8_t>* sealForSave(uint64_t) override { return &nothing_; }
    void saveEnded(bool) override {}
    bool losesTransaction() override;

private:
    std::vector<int64_t> lost_;
    int64_t begun_ = 0;
    const std::vector<uint8_t> nothing_;
};
