/*
 * Keeps a hybrid logical clock: a time in milliseconds with a counter and the computer string
 * given to the constructor. Each time it returns is later than the one before, even when the wall
 * clock stands still or goes back. stamp serves local events, and receive serves times that arrive
 * from elsewhere.
 */
#include "platform/hybrid_clock.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace pennywren {

HybridClock::HybridClock(std::string computer) { last_.computer = std::move(computer); }

HybridClock::HybridClock(std::string computer, const HybridTime& last) : last_(last) {
    last_.computer = std::move(computer);
}

std::int64_t wallClockMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// With last at 1000/0, physical time 1000 gives 1000/1. Physical 999 (a clock set back) then gives
// 1000/2, and physical 1001 gives 1001/0.
HybridTime HybridClock::stamp(std::int64_t physicalMillis) {
    if (physicalMillis > last_.millis) {
        last_.millis = physicalMillis;
        last_.counter = 0;
    } else {
        ++last_.counter;
    }
    return last_;
}

HybridTime HybridClock::receive(const HybridTime& remote, std::int64_t physicalMillis) {
    // The new time is the largest of the three, and the counter goes past every counter already
    // seen at that time. Own 1000/3, remote 1000/5 and physical 900 give 1000/6.
    const std::int64_t millis = std::max({last_.millis, remote.millis, physicalMillis});
    const bool ownLatest = millis == last_.millis;
    const bool remoteLatest = millis == remote.millis;
    if (ownLatest && remoteLatest) {
        last_.counter = std::max(last_.counter, remote.counter) + 1;
    } else if (ownLatest) {
        ++last_.counter;
    } else if (remoteLatest) {
        last_.counter = remote.counter + 1;
    } else {
        last_.counter = 0;
    }
    last_.millis = millis;
    return last_;
}

}  // namespace pennywren
