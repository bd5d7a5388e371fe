// The weekly board's key: ISO weeks start on Monday 00:00 UTC and belong to the year of their
// Thursday, so the days around the new year fall in the other year's weeks.
#include <gtest/gtest.h>

#include "ClockWeek.h"

namespace {

TEST(ClockWeekTest, WeeksTurnOnMondayAtMidnightUtc) {
    const struct {
        const char* when;
        int64_t unix;
        const char* week;
    } cases[] = {
        {"1970-01-01 Thu", 0, "1970-W01"},
        {"2026-12-31 Thu", 1798675200, "2026-W53"},
        {"2027-01-03 Sun 23:59:59", 1799020799, "2026-W53"},
        {"2027-01-04 Mon 00:00:00", 1799020800, "2027-W01"},
        {"2024-12-30 Mon (in 2025's first week)", 1735516800, "2025-W01"},
        {"2021-01-03 Sun (in 2020's last week)", 1609632000, "2020-W53"},
        {"2024-02-29 Thu", 1709164800, "2024-W09"},
        {"1969-12-31 23:59:59", -1, "1970-W01"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClockWeek::isoWeek(c.unix), c.week) << c.when;
}

}  // namespace
