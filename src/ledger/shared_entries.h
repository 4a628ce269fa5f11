#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ledger/entry.h"
#include "ledger/ledger_store.h"
#include "platform/hybrid_clock.h"

namespace pennywren {

// Where an Entry is: in the ledger, in the bin, or removed for good.
enum class EntryPlace { Ledger, Bin, Gone };

// An Entry as every computer that shares the ledger knows it: its global id,
// the time of its last change, where it is and its values. The numbers are
// this ledger's own and never leave it.
struct SharedEntry {
    std::string globalId;
    HybridTime changed;
    EntryPlace place = EntryPlace::Ledger;
    Entry entry;            // no values when gone; entry.id: its number in this ledger
    std::string deletedAt;  // when it went into the bin
    long long binId = 0;    // its number in this ledger's bin

    bool sameState(const SharedEntry& other) const {
        return globalId == other.globalId && changed == other.changed && place == other.place &&
               (place == EntryPlace::Gone ||
                (sameValues(entry, other.entry) && deletedAt == other.deletedAt));
    }
    // The values every computer keeps alike (not the number).
    static bool sameValues(const Entry& a, const Entry& b) {
        Entry numbered = b;
        numbered.id = a.id;
        return a == numbered;
    }
};

// Each call runs inside the caller's transaction and leaves the cursor closed.

// The Entry with this global id wherever it is; none when this ledger never had it.
Result<std::optional<SharedEntry>> readSharedEntry(LedgerCursor& cursor,
                                                   const std::string& globalId);

// Every Entry, binned and removed one whose last change `computer` made after
// `after`; all of them when `computer` is empty.
Status forEachSharedEntry(LedgerCursor& cursor, const std::string& computer,
                          const HybridTime& after, const std::function<void(SharedEntry&&)>& visit);
// Every Entry, binned and removed one changed after `after` by a write that
// knew no computer id: made on this computer before its sharing started.
Status forEachUnstampedEntry(LedgerCursor& cursor, const HybridTime& after,
                             const std::function<void(SharedEntry&&)>& visit);

// The milliseconds of the latest change `computer` made to an Entry this
// ledger holds, binned and removed ones too; 0 when none.
Result<std::int64_t> latestChangeMillisBy(LedgerCursor& cursor, const std::string& computer);

// Writes of what another computer did, with its time. Numbers in this ledger
// are given here: an Entry new to the ledger takes `preferredId` when it is
// free, else the next.
Result<int> insertSharedEntry(LedgerCursor& cursor, const SharedEntry& shared, int preferredId);
Status overwriteSharedEntry(LedgerCursor& cursor, int id, const SharedEntry& shared);
Result<long long> insertSharedBinned(LedgerCursor& cursor, const SharedEntry& shared, int oldId);
Status overwriteSharedBinned(LedgerCursor& cursor, long long binId, const SharedEntry& shared);
// Removes the row of the ledger or the bin without leaving a mark.
Status dropEntryRow(LedgerCursor& cursor, int id);
Status dropBinnedRow(LedgerCursor& cursor, long long binId);
// Keeps or forgets the mark of an Entry removed for good.
Status markSharedGone(LedgerCursor& cursor, const std::string& globalId, const HybridTime& when);
Status forgetGone(LedgerCursor& cursor, const std::string& globalId);

}  // namespace pennywren
