#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "platform/hybrid_clock.h"

namespace pennywren {

// The identity and time of the changes of a ledger's Entries. Every call runs
// inside the caller's transaction and leaves the cursor closed.

// The last time this ledger's clock handed out or took in (none yet: zero).
Result<HybridTime> readLedgerClock(LedgerCursor& cursor);
Status keepLedgerClock(LedgerCursor& cursor, const HybridTime& last);

// The time of the last change of the Entry with this number; none when it is gone.
Result<std::optional<HybridTime>> readEntryChange(LedgerCursor& cursor, int id);

// Marks the Entries numbered first..last that are in the ledger as changed at `when`.
Status stampEntries(LedgerCursor& cursor, int first, int last, const HybridTime& when);
// The same for the bin's rows numbered first..last.
Status stampBinned(LedgerCursor& cursor, long long first, long long last, const HybridTime& when);

// Before Entries are removed for good: keeps their ids with the removal's time.
Status markEntriesGone(LedgerCursor& cursor, int first, int last, const HybridTime& when);
Status markBinnedGone(LedgerCursor& cursor, long long binId, const HybridTime& when);
Status markBinGoneBefore(LedgerCursor& cursor, const std::string& deletedBefore,
                         const HybridTime& when);

// Calls `visit(first, last)` for each run of consecutive numbers of the
// ascending numbers, so that a large write stamps a few ranges.
template <typename Numbers, typename Visit>
Status forEachRun(const Numbers& ascending, Visit visit) {
    auto at = ascending.begin();
    while (at != ascending.end()) {
        auto first = *at;
        auto last = first;
        for (++at; at != ascending.end() && *at == last + 1; ++at) last = *at;
        if (Status done = visit(first, last); !done) return done;
    }
    return Status::ok();
}

}  // namespace pennywren
