// The stand-in service's wall clock fixed at one instant, in UTC, for as long as it lives, so that
// the dates of unlocks, bests and shared screenshots are known.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "bridge/native/ServiceClock.h"

class FixedClock {
public:
    explicit FixedClock(int64_t t) {
        setenv("TZ", "UTC", 1);
        tzset();
        ServiceClock::setWallClock([t] { return t; });
    }
    ~FixedClock() { ServiceClock::setWallClock(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};
