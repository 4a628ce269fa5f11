#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// What leaves the bin `days` days after its deletion. The deletion's own time
// says so for a deletion made here; one made on another computer must be that
// old by its change time too (which follows every clock that computer saw),
// so a computer whose clock is behind does not make the others remove its
// deletions at once.
struct BinExpiry {
    std::string deletedBefore;
    std::string thisComputer;
    std::int64_t changedBeforeMillis = 0;
};
BinExpiry binExpiry(int days, const DateTime& now, const std::string& thisComputer);
// The condition on a bin row, taking the three values in the order above.
inline constexpr std::string_view kBinExpiryWhere =
    "\"删除时间\" < ? AND (\"修改电脑\" = ? OR \"修改毫秒\" < ?)";

// Removes what expired.
Status purgeBinOlderThan(LedgerCursor& cursor, const BinExpiry& expiry);

}  // namespace pennywren
