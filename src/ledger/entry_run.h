#pragma once

#include <cstdint>

#include "ledger/entry.h"
#include "ledger/ledger_store.h"
#include "platform/digest.h"

namespace pennywren {

// Entries added together under consecutive numbers (a large import), known by
// their numbers and a digest of their contents instead of held whole.
struct EntryRun {
    int firstId = 0;
    int lastId = -1;  // before firstId while the run is empty
    std::uint64_t digest = kDigestStart;
    bool operator==(const EntryRun&) const = default;
};

// Adds the Entry, stored under the number after the run's last, to the run.
void extendRun(EntryRun& run, const Entry& entry);
// Whether the ledger holds the run's Entries exactly as they were added, and
// nothing else under their numbers.
Result<bool> runIsUnchanged(LedgerCursor& cursor, const EntryRun& run);
// Removes the run's Entries for good.
Status removeRun(LedgerCursor& cursor, const EntryRun& run);

}  // namespace pennywren
