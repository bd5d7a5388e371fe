// Names the ISO week (UTC) a moment falls in, as "YYYY-Www": the key of the weekly board, which
// starts each Monday at 00:00 UTC and belongs to the year of its Thursday.
#pragma once

#include <cstdint>
#include <string>

class ClockWeek {
public:
    static std::string isoWeek(int64_t unixSeconds);
    static int64_t systemNow();
};
