#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/status.h"

namespace pennywren {

// Told how far a migration has come: rows copied of all rows. Asked after
// every row, so that a stop acts as soon as the row at hand is done (a row
// costs at most a password's hashing); returning false stops the migration,
// which then leaves nothing behind. A window shows it only now and then
// (ProgressPace).
using MigrationProgress = std::function<bool(long long done, long long total)>;

// Counts the rows copied and asks the progress after each.
class ProgressTicker {
  public:
    ProgressTicker(const MigrationProgress& progress, long long total)
        : progress_(progress), total_(total) {}

    // One more row copied; Cancelled when the progress said stop.
    Status step();
    // Tells the progress at once (at the start, after a slow step, at the end).
    Status tell();

  private:
    const MigrationProgress& progress_;
    long long total_;
    long long done_ = 0;
};

// When progress is worth showing by time, not by rows (a row may take a
// fraction of a second or a few microseconds): the first time, then once
// kBetween has passed since it was last shown. The caller reads the clock.
class ProgressPace {
  public:
    static constexpr std::chrono::milliseconds kBetween{100};
    bool due(std::chrono::steady_clock::time_point now);

  private:
    std::optional<std::chrono::steady_clock::time_point> shown_;
};

}  // namespace pennywren
