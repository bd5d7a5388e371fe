/*
 * Supplies the host's two kinds of time, each with a switch between a real source and a controlled
 * one. The chosen sources are kept in one process-wide state that the setters change and the
 * readers consult at each call.
 */
#include "bridge/native/ServiceClock.h"

#include <chrono>
#include <ctime>

#include "engine/Engine.h"

namespace {

struct Clocks {
    ServiceClock::WallClock wall;
    bool realTime = false;
};

Clocks& clocks() {
    static Clocks c;
    return c;
}

}  // namespace

int64_t ServiceClock::wallSeconds() {
    if (clocks().wall) return clocks().wall();
    return static_cast<int64_t>(std::time(nullptr));
}

void ServiceClock::setWallClock(WallClock clock) { clocks().wall = std::move(clock); }

// Engine time is read at each call and its fraction cut: start 1000 at engine time 2.9 gives 1002.
ServiceClock::WallClock ServiceClock::fromEngineTime(int64_t start) {
    return [start] { return start + static_cast<int64_t>(eng::Director::get().time()); };
}

double ServiceClock::intervalSeconds() {
    if (!clocks().realTime) return eng::Director::get().time();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, but its zero point is arbitrary,
    // so just differences have a meaning.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ServiceClock::useRealTime(bool on) { clocks().realTime = on; }

std::string ServiceClock::dateText(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    char buf[16];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d", &local) == 0) return {};
    return buf;
}
