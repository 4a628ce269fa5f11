/*
 * Converts between the machine's local DateTime and milliseconds since 1970 through the C
 * library's localtime_r and mktime. SystemClock reads the real time, while the base Clock derives
 * nowMillis from now(), so a clock that only implements now() gets both.
 */
#include "platform/clock.h"

#include <ctime>

#include "platform/hybrid_clock.h"

namespace pennywren {

namespace {

DateTime localDateTimeOf(std::time_t seconds) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets when building the DateTime.
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

DateTime SystemClock::now() const { return localDateTimeOf(std::time(nullptr)); }

// This overrides the base version so the real clock keeps its millisecond part, which the
// seconds-only now() lacks.
std::int64_t SystemClock::nowMillis() const { return wallClockMillis(); }

std::int64_t Clock::nowMillis() const { return millisOfLocalDateTime(now()); }

std::int64_t millisOfLocalDateTime(const DateTime& local) {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    parts.tm_isdst = -1;  // as the machine's rules say for that day
    // mktime yields whole seconds, so the millisecond part of the result is always 000.
    return static_cast<std::int64_t>(std::mktime(&parts)) * 1000;
}

DateTime localDateTimeOfMillis(std::int64_t millis) {
    // The millisecond part is dropped by the division: 1999 ms and 1000 ms give the same second.
    return localDateTimeOf(static_cast<std::time_t>(millis / 1000));
}

}  // namespace pennywren
