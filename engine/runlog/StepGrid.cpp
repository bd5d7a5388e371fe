#include "engine/runlog/StepGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

float StepGrid::step(uint32_t quanta) { return static_cast<float>(quanta) / static_cast<float>(kPerSecond); }

int64_t StepGrid::quantaOf(float value) {
    if (!(value >= 0) || value > step(kMaxQuanta)) return -1;
    auto quanta = static_cast<uint32_t>(std::lround(static_cast<double>(value) * kPerSecond));
    float back = step(quanta);
    // Bit for bit: -0.0f is not on the grid, it would come back as +0.0f.
    return std::memcmp(&back, &value, sizeof value) == 0 ? static_cast<int64_t>(quanta) : -1;
}

float StepGrid::quantise(double realSeconds) {
    if (!(realSeconds > 0)) realSeconds = 0;
    const double real = realSeconds * kPerSecond;
    remember(std::min<double>(real, kMaxQuanta));
    // Owed: the clock's time not yet handed out, in grid steps.
    const double owed = carry_ + real;
    double whole = last_;
    if (std::abs(owed - last_) > kBand) {
        // This frame alone makes up the difference; the correction is not the clock's rate.
        whole = std::min<double>(std::floor(owed + 0.5), kMaxQuanta);
        last_ = static_cast<uint32_t>(std::lround(typical()));
    }
    carry_ = owed - whole;
    // What a clamped return from the background skipped is not owed to the next frames.
    if (carry_ > kBand) carry_ = 0;
    return step(static_cast<uint32_t>(whole));
}

void StepGrid::remember(double quanta) {
    recent_[next_] = quanta;
    next_ = (next_ + 1) % kRecent;
    count_ = std::min(count_ + 1, kRecent);
}

// A median, so that one stalled frame does not set the step of the frames after it.
double StepGrid::typical() const {
    const int middle = count_ / 2;
    for (int i = 0; i < count_; ++i) {
        int below = 0, same = 0;
        for (int j = 0; j < count_; ++j) {
            below += recent_[j] < recent_[i];
            same += recent_[j] == recent_[i];
        }
        if (below <= middle && middle < below + same) return recent_[i];
    }
    return 0;
}

}  // namespace eng
