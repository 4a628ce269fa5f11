#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/hybrid_clock.h"

namespace pennywren {

// A time from another computer far ahead of this one's clock is not taken on
// trust: it would win every later change and carry every clock that sees it
// into the future. Clocks a few minutes apart are usual and harmless.
constexpr std::int64_t kClockToleranceMillis = 10 * 60 * 1000;

// How far the time is ahead of this computer's clock when that is beyond the
// tolerance; none when it may be taken in.
std::optional<std::int64_t> farAheadBy(const HybridTime& time, std::int64_t nowMillis);

// "电脑 1a2b3c4d 的时钟比这台电脑快约 400 天, ...": which computer's clock is
// ahead of this one, by how much, and what to do.
std::string clockAheadText(const std::string& computerId, std::int64_t aheadMillis);

}  // namespace pennywren
