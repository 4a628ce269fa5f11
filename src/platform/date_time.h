#pragma once

#include <compare>

namespace pennywren {

// A local calendar date and time of day, to the second. The default value is
// the no-date value 100-01-01 00:00:00 that every unreadable date becomes.
struct DateTime {
    int year = 100;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const DateTime&) const = default;
};

inline constexpr DateTime kNoDate{};

// Whether the fields name a real calendar date and a time of day.
bool isValid(const DateTime& t);

// The same day at 00:00:00.
DateTime dateOnly(const DateTime& t);

// Moves by whole calendar months; a day past the end of the target month
// becomes that month's last day (31 January plus one month is 28 or 29 February).
DateTime addMonths(const DateTime& t, int months);

// Moves by whole days.
DateTime addDays(const DateTime& t, int days);

// Seconds from the first date-time to the second (negative when it is earlier).
long long secondsBetween(const DateTime& from, const DateTime& to);

// 0 for Sunday through 6 for Saturday.
int weekday(const DateTime& t);

int daysInMonth(int year, int month);

}  // namespace pennywren
