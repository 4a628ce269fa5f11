#pragma once

#include <string_view>
#include <vector>

#include "ledger/ledger_store.h"
#include "sharing/share_records.h"

namespace pennywren {

// The profile and the notepad as sharing sees them. A change made here marks
// the row (a trigger of the ledger's layout); sending it stamps the row with a
// time of this computer's clock. Every call runs inside the caller's
// transaction, where it writes, and leaves the cursor closed.

// The row's columns, in the order a record carries them.
const std::vector<std::string_view>& sharedRowColumns(SharedRow row);

// Whether the row changed here since it was last sent or taken in.
Result<bool> rowChangedHere(LedgerCursor& cursor, SharedRow row);
// Marks the row changed here, so that it is sent (a ledger shared anew).
Status markRowChanged(LedgerCursor& cursor, SharedRow row, bool changed);
Result<std::vector<SqlValue>> readRowValues(LedgerCursor& cursor, SharedRow row);
// The time of the row's last change as this ledger knows it; zero when never shared.
Result<HybridTime> readRowTime(LedgerCursor& cursor, SharedRow row);
// The row was sent with this time: no longer changed here.
Status keepRowSent(LedgerCursor& cursor, SharedRow row, const HybridTime& when);
// Writes another computer's state of the row with its time; a change made
// here meanwhile stays marked, so it is sent after.
Status writeRowState(LedgerCursor& cursor, const SharedRowState& state);

}  // namespace pennywren
