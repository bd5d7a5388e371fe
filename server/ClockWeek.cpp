/*
 * Works out week names by pure integer arithmetic on days since 1970, without the C library's
 * calendar or time zone. isoWeek turns seconds into a day, moves to that week's Thursday and
 * counts weeks from 1 January of the Thursday's year.
 */
#include "ClockWeek.h"

#include <chrono>
#include <cstdio>

namespace {

constexpr int64_t kDay = 86400;

// Rounds down where C++ division truncates: floorDiv(-1, 86400) is -1, so the second before 1970
// falls on the day before and not on day 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 to a civil date (Howard Hinnant's algorithm).
void civil(int64_t days, int& year, unsigned& month, unsigned& day) {
    days += 719468;
    const int64_t era = floorDiv(days, 146097);
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

int64_t daysFromCivil(int year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t era = floorDiv(year, 400);
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

std::string ClockWeek::isoWeek(int64_t unixSeconds) {
    const int64_t days = floorDiv(unixSeconds, kDay);
    // 1970-01-01 was a Thursday; 0 is Monday.
    const int64_t weekday = ((days % 7) + 7 + 3) % 7;
    // For 2021-01-01, day 18628, weekday is 4 (Friday) and the Thursday is day 18627, 2020-12-31.
    // That is 365 days after 2020-01-01, and 365 / 7 + 1 gives 2020-W53.
    const int64_t thursday = days - weekday + 3;
    int year;
    unsigned month, day;
    civil(thursday, year, month, day);
    const int64_t week = (thursday - daysFromCivil(year, 1, 1)) / 7 + 1;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-W%02d", year, static_cast<int>(week));
    return text;
}

int64_t ClockWeek::systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
