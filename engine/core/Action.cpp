/*
 * Turns frame time into progress for timed actions and shapes progress along easing curves; time
 * left after the end is returned for the caller to pass on.
 */
#include "engine/core/Action.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Action::start(Node* target) { target_ = target; }

void TimedAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    begin();
}

float TimedAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // A zero duration finishes here on its first step, so the division below never sees zero.
    if (elapsed_ >= duration_) {
        done_ = true;
        apply(1);
        return elapsed_ - duration_;
    }
    apply(elapsed_ / duration_);
    return -1;
}

float easeValue(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::QuartOut: {
            const float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::ExpoInOut:
            // The formulas miss the ends slightly (0.5 * 2^-10 at t = 0), so both ends are
            // returned exactly.
            if (t <= 0 || t >= 1) return t;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (2 * t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
        case Ease::ElasticInOut: {
            if (t <= 0 || t >= 1) return t;
            const float period = 0.3f * 1.5f;
            const float shift = period / 4;
            const float twoPi = 6.28318530717958647692f;
            const float u = 2 * t - 1;
            // The quarter-period shift makes the sine -1 at u = 0, so both halves meet at 0.5.
            if (u < 0) return -0.5f * std::pow(2.0f, 10 * u) * std::sin((u - shift) * twoPi / period);
            return 0.5f * std::pow(2.0f, -10 * u) * std::sin((u - shift) * twoPi / period) + 1;
        }
    }
    return t;
}

}  // namespace eng
