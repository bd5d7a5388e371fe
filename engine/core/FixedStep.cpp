#include "engine/core/FixedStep.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/RunRecorder.h"

namespace eng {

FixedStep::FixedStep(double sliceSeconds, int maxSlices)
    : slice_(sliceSeconds), max_(std::max(1, maxSlices)) {
    assert(sliceSeconds > 0 && "a slice has a length");
}

int FixedStep::take(double seconds) {
    // Negative, NaN or infinite time is no time: the carry stays meaningful whatever a caller hands in.
    if (std::isfinite(seconds) && seconds > 0) carry_ += seconds;
    const double whole = std::floor(carry_ / slice_ + kTolerance);
    const int due = static_cast<int>(std::min(whole, static_cast<double>(max_)));
    carry_ -= due * slice_;
    // The tolerance may leave a sliver below zero; a frame that hit the cap keeps one frame's worth.
    carry_ = std::clamp(carry_, 0.0, max_ * slice_);
    return due;
}

void FixedStep::finish(int ran) {
    ran_ = ran;
    total_ += static_cast<unsigned long long>(ran);
    if (RunRecorder* recorder = RunRecorder::active()) recorder->addSlices(ran);
}

}  // namespace eng
