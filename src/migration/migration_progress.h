#pragma once

#include <functional>

#include "platform/status.h"

namespace pennywren {

// Told how far a migration has come: rows copied of all rows. Returning false
// stops the migration, which then leaves nothing behind.
using MigrationProgress = std::function<bool(long long done, long long total)>;

// Counts the rows copied and tells the progress now and then, so that telling
// costs nothing next to the copying.
class ProgressTicker {
  public:
    ProgressTicker(const MigrationProgress& progress, long long total)
        : progress_(progress), total_(total) {}

    // One more row copied; Cancelled when the progress said stop.
    Status step();
    // Tells the progress at once (at the start, after a slow step, at the end).
    Status tell();

  private:
    static constexpr long long kRowsBetween = 256;
    const MigrationProgress& progress_;
    long long total_;
    long long done_ = 0;
};

}  // namespace pennywren
