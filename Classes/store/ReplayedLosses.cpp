/*
 * Fails a replayed store's transactions by number, counting from the moment it becomes the log
 * source.
 */
#include "store/ReplayedLosses.h"

#include <algorithm>
#include <utility>

#include "store/UserData.h"

ReplayedLosses::ReplayedLosses(std::vector<int64_t> lost, bool fromRun)
    : lost_(std::move(lost)), fromRun_(fromRun) {
    std::sort(lost_.begin(), lost_.end());
}

bool ReplayedLosses::losesTransaction() {
    // The count starts at 1: with lost_ {3, 7}, the third and seventh calls return true. The
    // search needs lost_ sorted.
    ++begun_;
    return std::binary_search(lost_.begin(), lost_.end(), begun_);
}

void ReplayedLosses::storePrepared() {
    if (!fromRun_) UserData::getInstance()->setRunLogSource(this);
}

void ReplayedLosses::runStarts() {
    if (fromRun_) UserData::getInstance()->setRunLogSource(this);
}
