#pragma once

#include <string>
#include <vector>

#include "ledger/entry.h"
#include "ledger/ledger_store.h"
#include "platform/date_time.h"

namespace pennywren {

// A deleted Entry as the bin keeps it.
struct BinnedEntry {
    long long binId = 0;    // the bin's own number
    Entry entry;            // with its number from before the deletion
    std::string deletedAt;  // 2010/05/19 08:05:09
};

// Moves the Entries into the bin with the deletion time; run inside the
// deleting transaction, so an Entry is in the ledger or in the bin, never in
// neither and never in both. Learned counts are left as they are. Returns
// where the bin keeps them.
Result<std::vector<long long>> moveToBin(LedgerCursor& cursor, const std::vector<int>& entryIds,
                                         const DateTime& now);

// The bin, most recently deleted first.
Result<std::vector<BinnedEntry>> listBin(LedgerCursor& cursor);

// Puts the binned Entry back into the ledger: under its old number when that
// is free, else under a new one; returns the number it got.
Result<int> restoreFromBin(LedgerCursor& cursor, long long binId);

// Removes binned Entries for good.
Status purgeFromBin(LedgerCursor& cursor, const std::vector<long long>& binIds);

// The deletion time before which an Entry has been in the bin more than `days` days.
std::string binCutoff(int days, const DateTime& now);

// Removes what was deleted more than `days` days before now.
Status purgeBinOlderThan(LedgerCursor& cursor, int days, const DateTime& now);

}  // namespace pennywren
