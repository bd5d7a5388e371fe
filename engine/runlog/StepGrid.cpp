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
    // Owed: the clock's time not yet handed out, in grid steps.
    double owed = carry_ + realSeconds * kPerSecond;
    // The previous step again while the game stays close to the clock; the nearest whole step once
    // it would fall behind or run ahead by more than the band.
    double whole = std::abs(owed - last_) <= kBand ? last_ : std::floor(owed + 0.5);
    whole = std::min<double>(whole, kMaxQuanta);
    carry_ = owed - whole;
    // What a clamped return from the background skipped is not owed to the next frames.
    if (carry_ > kBand) carry_ = 0;
    last_ = static_cast<uint32_t>(whole);
    return step(last_);
}

}  // namespace eng
