/*
 * Records when Entries change, using hybrid-clock times. The ledger's last clock value is kept as
 * two sync values. Each Entry row and each bin row carries its change time in three columns. The
 * ids of rows removed for good go to the gone table, together with the time of the removal. Every
 * write binds the time's milliseconds, counter and computer first and the row selection after them
 * (withTime), so every SQL text here puts its three time placeholders before the selection ones.
 * The statement texts are built once into function-local statics.
 */
#include "ledger/entry_stamps.h"

#include <cstdlib>

#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/sync_values.h"

namespace pennywren {

namespace {

// The sync-value keys for the clock's two numeric parts; the computer is not kept, so
// readLedgerClock returns it empty.
constexpr std::string_view kClockMillis = "时钟毫秒";
constexpr std::string_view kClockCounter = "时钟计数";

// Example: time {5, 2, "pc"} with {10, 20} gives parameters {5, 2, "pc", 10, 20}.
std::vector<SqlValue> withTime(const HybridTime& when, std::vector<SqlValue> more) {
    std::vector<SqlValue> params{static_cast<long long>(when.millis),
                                 static_cast<long long>(when.counter), when.computer};
    params.insert(params.end(), more.begin(), more.end());
    return params;
}

// Copies the ids of the selected rows of `table` into the gone table with the time.
std::string goneCopy(std::string_view table, std::string_view where) {
    // Rows without a global id are left out. INSERT OR REPLACE lets a copied id that conflicts
    // with a gone row replace it, taking the newer time. The `where` placeholders follow the three
    // time ones.
    return sqlText(
        {"INSERT OR REPLACE INTO ", schema::kGoneTable,
         " (\"全局编号\", \"修改毫秒\", \"修改计数\", \"修改电脑\") SELECT \"全局编号\", "
         "?, ?, ? FROM ",
         table, " WHERE \"全局编号\" IS NOT NULL AND ", where});
}

}  // namespace

// Reads columns column, column+1 and column+2, in that order.
HybridTime hybridTimeAt(const RowReader& row, int column) {
    return {row.whole(column), static_cast<std::uint32_t>(row.whole(column + 1)),
            std::string(row.text(column + 2))};
}

Result<HybridTime> readLedgerClock(LedgerCursor& cursor) {
    auto millis = readSyncValue(cursor, kClockMillis);
    if (!millis) return millis.status();
    auto counter = readSyncValue(cursor, kClockCounter);
    // An absent value reads as empty text, which atoll also turns into 0.
    if (!counter) return counter.status();
    // A value that is no number reads as 0: the clock then goes on from the
    // machine's time.
    return HybridTime{
        std::atoll(millis->c_str()), static_cast<std::uint32_t>(std::atoll(counter->c_str())), {}};
}

// Milliseconds are written before the counter. A failure of the second write is left to the
// caller's transaction to undo.
Status keepLedgerClock(LedgerCursor& cursor, const HybridTime& last) {
    if (Status kept = keepSyncValue(cursor, kClockMillis, std::to_string(last.millis)); !kept) {
        return kept;
    }
    return keepSyncValue(cursor, kClockCounter, std::to_string(last.counter));
}

Result<std::optional<HybridTime>> readEntryChange(LedgerCursor& cursor, int id) {
    std::optional<HybridTime> changed;
    const Status read =
        cursor.forEachRow(sqlText({"SELECT \"修改毫秒\", \"修改计数\", \"修改电脑\" FROM ",
                                   schema::kEntryTable, " WHERE \"我的编号\" = ?"}),
                          {id}, [&](const RowReader& row) { changed = hybridTimeAt(row, 0); });
    if (!read) return read;
    return changed;
}

// first > last matches no row and succeeds.
Status stampEntries(LedgerCursor& cursor, int first, int last, const HybridTime& when) {
    static const std::string stamp =
        sqlText({"UPDATE ", schema::kEntryTable,
                 " SET \"修改毫秒\" = ?, \"修改计数\" = ?, \"修改电脑\" = ? "
                 "WHERE \"我的编号\" BETWEEN ? AND ?"});
    return cursor.run(stamp, withTime(when, {first, last}));
}

Status stampBinned(LedgerCursor& cursor, long long first, long long last, const HybridTime& when) {
    static const std::string stamp =
        sqlText({"UPDATE ", schema::kEntryBinTable,
                 " SET \"修改毫秒\" = ?, \"修改计数\" = ?, \"修改电脑\" = ? "
                 "WHERE \"回收编号\" BETWEEN ? AND ?"});
    return cursor.run(stamp, withTime(when, {first, last}));
}

// Copies from the Entry rows themselves, so it must run before they are deleted.
Status markEntriesGone(LedgerCursor& cursor, int first, int last, const HybridTime& when) {
    static const std::string mark = goneCopy(schema::kEntryTable, "\"我的编号\" BETWEEN ? AND ?");
    return cursor.run(mark, withTime(when, {first, last}));
}

Status markBinnedGone(LedgerCursor& cursor, long long binId, const HybridTime& when) {
    static const std::string mark = goneCopy(schema::kEntryBinTable, "\"回收编号\" = ?");
    return cursor.run(mark, withTime(when, {binId}));
}

// The three expiry values are bound after the time in this order, matching the placeholders of
// kBinExpiryWhere.
Status markBinGoneBefore(LedgerCursor& cursor, const BinExpiry& expiry, const HybridTime& when) {
    static const std::string mark = goneCopy(schema::kEntryBinTable, kBinExpiryWhere);
    return cursor.run(mark, withTime(when, {expiry.deletedBefore, expiry.thisComputer,
                                            static_cast<long long>(expiry.changedBeforeMillis)}));
}

}  // namespace pennywren
