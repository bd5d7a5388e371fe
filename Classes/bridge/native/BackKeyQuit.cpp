#include "bridge/native/BackKeyQuit.h"

#include <optional>

#include "bridge/ReplayWatch.h"
#include "bridge/native/NativeJavaSide.h"
#include "bridge/native/ServiceClock.h"
#include "engine/Engine.h"

namespace {

// A watched replay's presses are on its own clock, and never count towards the player's quitting.
std::optional<double>& firstPress() {
    static std::optional<double> at;
    static std::optional<double> replays;
    return ReplayWatch::isReplaying() ? replays : at;
}

}  // namespace

void BackKeyQuit::press() {
    double now = ServiceClock::intervalSeconds();
    std::optional<double>& first = firstPress();
    // A clock that went back (a test's director reset) starts over.
    if (first && now >= *first && now - *first <= kAgainSeconds) {
        eng::Director::get().end();
        return;
    }
    first = now;
    NativeJavaSide::showToast(kPressAgainToast);
}

void BackKeyQuit::forget() { firstPress().reset(); }
