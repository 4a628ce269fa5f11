#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ledger/entry_bin.h"
#include "ledger/ledger_store.h"
#include "platform/hybrid_clock.h"

namespace pennywren {

// The identity and time of the changes of a ledger's Entries. Every call runs
// inside the caller's transaction and leaves the cursor closed.

// The time kept in three columns of a row from `column` on: milliseconds,
// counter, computer.
HybridTime hybridTimeAt(const RowReader& row, int column);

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
Status markBinGoneBefore(LedgerCursor& cursor, const BinExpiry& expiry, const HybridTime& when);

}  // namespace pennywren
