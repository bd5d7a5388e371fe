// The clocks of the stand-in host. Dates of unlocks and bests are wall-clock seconds, which a test or
// the driver's --clock fixes so that dates are known; short waits that the player feels (the second
// press of back) run on real time in a window and on engine time everywhere else, so a scripted run
// behaves the same however fast the machine is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class ServiceClock {
public:
    using WallClock = std::function<int64_t()>;

    // Seconds since 1970 (UTC).
    static int64_t wallSeconds();
    // Null puts the system clock back.
    static void setWallClock(WallClock clock);
    // A wall clock that starts at `start` and advances with engine time.
    static WallClock fromEngineTime(int64_t start);

    // Seconds for measuring short waits: real or engine time (useRealTime).
    static double intervalSeconds();
    static void useRealTime(bool on);

    // The player's local calendar date of `seconds`, "2027-01-02".
    static std::string dateText(int64_t seconds);
};
