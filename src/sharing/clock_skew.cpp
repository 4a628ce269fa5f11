/*
 * Decides whether a time from another computer is too far ahead of this clock to take in, and
 * words a message naming that computer by its first eight id characters and the rough gap.
 */
#include "sharing/clock_skew.h"

namespace pennywren {

namespace {

// "约 400 天", "约 3 小时", "约 25 分钟": the largest unit that fits twice.
std::string roughly(std::int64_t millis) {
    constexpr std::int64_t kMinute = 60 * 1000;
    constexpr std::int64_t kHour = 60 * kMinute;
    constexpr std::int64_t kDay = 24 * kHour;
    // Rounded half up: 3.5 days gives 4 days, while 47 hours stays in hours and gives 47.
    if (millis >= 2 * kDay) return "约 " + std::to_string((millis + kDay / 2) / kDay) + " 天";
    if (millis >= 2 * kHour) return "约 " + std::to_string((millis + kHour / 2) / kHour) + " 小时";
    return "约 " + std::to_string((millis + kMinute / 2) / kMinute) + " 分钟";
}

}  // namespace

std::optional<std::int64_t> farAheadBy(const HybridTime& time, std::int64_t nowMillis) {
    const std::int64_t ahead = time.millis - nowMillis;
    if (ahead <= kClockToleranceMillis) return std::nullopt;
    return ahead;
}

std::string clockAheadText(const std::string& computerId, std::int64_t aheadMillis) {
    return "电脑 " + computerId.substr(0, 8) + " 的时钟比这台电脑快" + roughly(aheadMillis) +
           ", 它的修改暂不合并。请查看两台电脑的时钟。";
}

}  // namespace pennywren
