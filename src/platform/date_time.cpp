/*
 * Calendar arithmetic on DateTime through std::chrono's civil calendar types. Fields are turned
 * into a year_month_day, moved or counted as days since 1970, and turned back, with the time of
 * day carried along unchanged. No time zone or daylight saving is involved anywhere here.
 */
#include "platform/date_time.h"

#include <chrono>

namespace pennywren {

namespace {

std::chrono::year_month_day calendarDay(const DateTime& t) {
    return std::chrono::year_month_day{std::chrono::year{t.year},
                                       std::chrono::month{static_cast<unsigned>(t.month)},
                                       std::chrono::day{static_cast<unsigned>(t.day)}};
}

}  // namespace

bool isValid(const DateTime& t) {
    // The plain range checks come before calendarDay, which casts month and day to unsigned; ok()
    // then rejects days the month lacks, such as 30 February.
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && calendarDay(t).ok() &&
           t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

DateTime dateOnly(const DateTime& t) { return {t.year, t.month, t.day, 0, 0, 0}; }

int daysInMonth(int year, int month) {
    using namespace std::chrono;
    // year_month_day_last names the last day of the month, so leap years come out right: February
    // 2024 gives 29.
    return static_cast<int>(unsigned(year_month_day_last{
        std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}}
                                         .day()));
}

DateTime addMonths(const DateTime& t, int months) {
    // Months are counted as one index: 2024-01-31 plus 1 gives index 2024 * 12 + 0 + 1, that is
    // year 2024, month 2, and the day is clamped to 29.
    const int index = t.year * 12 + (t.month - 1) + months;
    DateTime result = t;
    result.year = index / 12;
    result.month = index % 12 + 1;
    const int last = daysInMonth(result.year, result.month);
    if (result.day > last) result.day = last;
    return result;
}

DateTime addDays(const DateTime& t, int days) {
    // sys_days carries across month and year ends: 2024-02-28 plus 2 days is 2024-03-01.
    const auto moved = std::chrono::sys_days{calendarDay(t)} + std::chrono::days{days};
    const std::chrono::year_month_day ymd{moved};
    DateTime result = t;
    result.year = static_cast<int>(ymd.year());
    result.month = static_cast<int>(unsigned(ymd.month()));
    result.day = static_cast<int>(unsigned(ymd.day()));
    return result;
}

long long secondsBetween(const DateTime& from, const DateTime& to) {
    const auto seconds = [](const DateTime& t) {
        const auto days = std::chrono::sys_days{calendarDay(t)}.time_since_epoch().count();
        // Each date-time becomes seconds since 1970 as days times 86400 plus the time of day, so
        // the difference is pure calendar time.
        return static_cast<long long>(days) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    };
    return seconds(to) - seconds(from);
}

int weekday(const DateTime& t) {
    // c_encoding numbers Sunday 0 through Saturday 6, matching the header.
    return static_cast<int>(
        std::chrono::weekday{std::chrono::sys_days{calendarDay(t)}}.c_encoding());
}

}  // namespace pennywren
