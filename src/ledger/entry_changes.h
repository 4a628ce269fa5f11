#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "ledger/entry.h"

namespace pennywren {

// A list places up to this many changed Entries row by row; beyond, listing
// again costs less than finding each row, and their earlier states need not
// be held in the change set.
inline constexpr std::size_t kPlacedChanges = 1000;

// What one committed write did to a ledger's Entries, by their numbers.
struct EntryChanges {
    std::vector<int> added;    // in the ledger now, not before (added, restored, put back)
    std::vector<int> changed;  // in the ledger before and after, with other values
    std::vector<int> removed;  // in the ledger before, not now (to the bin or for good)
    // The changed and removed Entries as they were, so a list can tell where
    // they stood; a large removal (an import taken back) leaves it empty.
    std::vector<Entry> before;
    std::set<std::string> months;  // the month keys whose totals the write changed
    bool binChanged = false;       // Entries went into the bin or left it

    bool touchesEntries() const { return !added.empty() || !changed.empty() || !removed.empty(); }
    bool empty() const { return !touchesEntries() && months.empty() && !binChanged; }
    // The Entry as it was before the write, when the change set holds it.
    const Entry* beforeOf(int id) const {
        for (const Entry& entry : before) {
            if (entry.id == id) return &entry;
        }
        return nullptr;
    }
};

}  // namespace pennywren
