#pragma once

#include <vector>

#include "entries/entry_listing.h"
#include "ledger/entry_changes.h"
#include "ledger/ledger_store.h"

namespace pennywren {

// How a shown list follows a committed change of its ledger's Entries, row by
// row: removing the rows of `removedRows` (rows of the shown list, last first)
// and then inserting those of `insertedRows` (rows of the new list, first
// first) turns the shown rows into the new ones; `changedRows` changed in
// place. `relist` when rows cannot say it: the view itself moved (the recent
// view's first day), a list appears or empties, too many Entries changed, or
// an Entry stands deeper than fifty thousand rows from both ends.
struct ListUpdate {
    bool relist = false;
    std::vector<int> removedRows;
    std::vector<int> insertedRows;
    std::vector<int> changedRows;
};

// `shown` is the listing on screen, `fresh` the same view listed after the change.
Result<ListUpdate> listUpdateFor(LedgerCursor& cursor, const EntryListing& shown,
                                 const EntryListing& fresh, const EntryChanges& changes);

}  // namespace pennywren
