#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace pennywren {

// When a change was made, comparable across computers whose clocks disagree:
// the physical milliseconds, a counter for changes within (or behind) the
// same millisecond, and the id of the computer that made it, which breaks
// ties so that no two computers' changes ever compare equal.
struct HybridTime {
    std::int64_t millis = 0;
    std::uint32_t counter = 0;
    std::string computer;

    auto operator<=>(const HybridTime&) const = default;
};

// The clock of one computer. It never goes back, even when the machine's
// clock does, and after seeing another computer's time it stays ahead of it.
class HybridClock {
  public:
    explicit HybridClock(std::string computer);
    // Goes on from the last time it handed out or took in, kept elsewhere.
    HybridClock(std::string computer, const HybridTime& last);

    // The time of a change made here when the machine's clock says `physicalMillis`.
    HybridTime stamp(std::int64_t physicalMillis);

    // Takes in a time that came from another computer, so that every later
    // stamp here is after it; returns this computer's time of the receipt.
    HybridTime receive(const HybridTime& remote, std::int64_t physicalMillis);

    const HybridTime& last() const { return last_; }

  private:
    HybridTime last_;
};

// The machine's clock in milliseconds since 1970 (UTC).
std::int64_t wallClockMillis();

}  // namespace pennywren
