#include "entries/list_updates.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "ledger/entry_records.h"
#include "ledger/ledger_schema.h"

namespace pennywren {

namespace {

// Where an Entry stands in the list's order.
using ListKey = std::pair<std::string, int>;  // its timestamp text, its number

std::string viewCondition(const EntryListing& listing) {
    return listing.condition.empty() ? "1" : "(" + listing.condition + ")";
}

// Whether the view held the Entry as it was: the view's condition tested on
// its values alone.
Result<bool> viewHeld(LedgerCursor& cursor, const EntryListing& listing, const Entry& entry) {
    std::vector<SqlValue> params = {entry.dateText, entry.monthKey, storedCalendarDay(entry)};
    params.insert(params.end(), listing.params.begin(), listing.params.end());
    bool held = false;
    const Status read = cursor.forEachRow(
        "SELECT 1 FROM (SELECT ? AS 我的日期, ? AS 我的月, ? AS 我的时间) WHERE " +
            viewCondition(listing),
        params, [&](const RowReader&) { held = true; });
    if (!read) return read;
    return held;
}

// The Entry's place in the list's order when the view holds it now.
Result<std::optional<ListKey>> viewHolds(LedgerCursor& cursor, const EntryListing& listing,
                                         int id) {
    std::vector<SqlValue> params = {id};
    params.insert(params.end(), listing.params.begin(), listing.params.end());
    std::optional<ListKey> key;
    const Status read =
        cursor.forEachRow("SELECT 我的日期 FROM " + std::string(schema::kEntryTable) +
                              " WHERE 我的编号 = ? AND " + viewCondition(listing),
                          params, [&](const RowReader& row) {
                              key = ListKey{std::string(row.text(0)), id};
                          });
    if (!read) return read;
    return key;
}

// Counting steps through the timestamp index: beyond this many rows on both
// sides of an Entry, listing again costs less than finding its row.
constexpr long long kCountedRows = 50000;

// How many Entries of the view lie on one side of the key, counted up to
// kCountedRows. Each part is a range of the timestamp index (an OR of both
// would read every row).
Result<long long> rowsBeside(LedgerCursor& cursor, const EntryListing& listing, const ListKey& key,
                             bool after) {
    const std::string inView = "SELECT 1 FROM " + std::string(schema::kEntryTable) + " WHERE " +
                               viewCondition(listing) + " AND ";
    const std::string limited = " LIMIT " + std::to_string(kCountedRows) + ")";
    std::vector<SqlValue> params = listing.params;
    params.push_back(key.first);
    params.insert(params.end(), listing.params.begin(), listing.params.end());
    params.insert(params.end(), {key.first, key.second});
    long long counted = 0;
    const Status read = cursor.forEachRow(
        "SELECT (SELECT count(*) FROM (" + inView + (after ? "我的日期 > ?" : "我的日期 < ?") +
            limited + ") + (SELECT count(*) FROM (" + inView + "我的日期 = ? AND 我的编号 " +
            (after ? ">= ?" : "< ?") + limited + ")",
        params, [&](const RowReader& row) { counted = row.whole(0); });
    if (!read) return read;
    return counted;
}

// How many Entries of the view come before the key now, counted from the
// end first, where a new Entry usually lands; none when both sides are too
// long to count.
Result<std::optional<int>> rowsBefore(LedgerCursor& cursor, const EntryListing& listing,
                                      const ListKey& key) {
    auto after = rowsBeside(cursor, listing, key, true);
    if (!after) return after.status();
    if (*after < kCountedRows)
        return std::optional<int>(listing.entryCount - static_cast<int>(*after));
    auto before = rowsBeside(cursor, listing, key, false);
    if (!before) return before.status();
    if (*before < kCountedRows) return std::optional<int>(static_cast<int>(*before));
    return std::optional<int>();
}

int keysBefore(const std::vector<ListKey>& sortedKeys, const ListKey& key) {
    return static_cast<int>(std::lower_bound(sortedKeys.begin(), sortedKeys.end(), key) -
                            sortedKeys.begin());
}

ListUpdate relist() { return ListUpdate{true, {}, {}, {}}; }

}  // namespace

Result<ListUpdate> listUpdateFor(LedgerCursor& cursor, const EntryListing& shown,
                                 const EntryListing& fresh, const EntryChanges& changes) {
    if (shown.view != fresh.view || shown.condition != fresh.condition ||
        shown.params != fresh.params || shown.entryCount == 0 || fresh.entryCount == 0) {
        return relist();
    }
    if (changes.added.size() + changes.changed.size() + changes.removed.size() > kPlacedChanges) {
        return relist();
    }
    // Where the touched Entries stood in the shown list and stand in the new one.
    std::vector<ListKey> leaving;
    std::vector<ListKey> arriving;
    for (const auto* ids : {&changes.changed, &changes.removed}) {
        for (int id : *ids) {
            const Entry* before = changes.beforeOf(id);
            if (!before) return relist();
            auto held = viewHeld(cursor, shown, *before);
            if (!held) return held.status();
            if (*held) leaving.emplace_back(before->dateText, id);
        }
    }
    for (const auto* ids : {&changes.added, &changes.changed}) {
        for (int id : *ids) {
            auto key = viewHolds(cursor, fresh, id);
            if (!key) return key.status();
            if (*key) arriving.push_back(**key);
        }
    }
    if (shown.entryCount - static_cast<int>(leaving.size()) + static_cast<int>(arriving.size()) !=
        fresh.entryCount) {
        return relist();  // the ledger changed otherwise too
    }
    // Its rows gone, the list would lose its totals rows in between.
    if (shown.entryCount == static_cast<int>(leaving.size())) return relist();
    std::sort(leaving.begin(), leaving.end());
    std::sort(arriving.begin(), arriving.end());

    ListUpdate update;
    // The shown list is the new one without the arriving rows, with the leaving ones.
    for (const ListKey& key : leaving) {
        auto before = rowsBefore(cursor, fresh, key);
        if (!before) return before.status();
        if (!*before) return relist();
        update.removedRows.push_back(**before - keysBefore(arriving, key) +
                                     keysBefore(leaving, key));
    }
    for (const ListKey& key : arriving) {
        auto before = rowsBefore(cursor, fresh, key);
        if (!before) return before.status();
        if (!*before) return relist();
        update.insertedRows.push_back(**before);
    }
    // One Entry changed where it stands: its row changes in place.
    if (leaving.size() == 1 && arriving.size() == 1 && leaving[0].second == arriving[0].second &&
        update.removedRows[0] == update.insertedRows[0]) {
        return ListUpdate{false, {}, {}, {update.insertedRows[0]}};
    }
    std::reverse(update.removedRows.begin(), update.removedRows.end());
    return update;
}

}  // namespace pennywren
