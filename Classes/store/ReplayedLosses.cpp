#include "store/ReplayedLosses.h"

#include <algorithm>
#include <utility>

ReplayedLosses::ReplayedLosses(std::vector<int64_t> lost) : lost_(std::move(lost)) {
    std::sort(lost_.begin(), lost_.end());
}

bool ReplayedLosses::losesTransaction() {
    ++begun_;
    return std::binary_search(lost_.begin(), lost_.end(), begun_);
}
