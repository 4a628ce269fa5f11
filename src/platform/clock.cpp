#include "platform/clock.h"

#include <ctime>

namespace pennywren {

namespace {

DateTime localDateTimeOf(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace

DateTime SystemClock::now() const { return localDateTimeOf(std::time(nullptr)); }

DateTime localDateTimeOfMillis(std::int64_t millis) {
    return localDateTimeOf(static_cast<std::time_t>(millis / 1000));
}

}  // namespace pennywren
