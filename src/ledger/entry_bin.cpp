/*
 * Moves Entries between the entry table and the bin table with INSERT ... SELECT statements built
 * from one shared column list, so rows move inside the database without passing through memory.
 * moveToBin() copies and then deletes each Entry. restoreFromBin() copies an Entry back and then
 * deletes its bin row. The purges delete bin rows by number or by age. Every function runs on the
 * caller's cursor and opens no transaction of its own.
 */
#include "ledger/entry_bin.h"

#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "platform/clock.h"

namespace pennywren {

namespace {

// Every column of an Entry but its number, in the same order in both tables;
// its identity goes with it into the bin and back.
constexpr std::string_view kColumns =
    "\"我的日期\", \"我的支出\", \"我的收入\", \"我的备注\", \"我的操作员\", \"我的日\", "
    "\"我的月\", \"我的年\", \"我的时间\", \"全局编号\", \"修改毫秒\", \"修改计数\", "
    "\"修改电脑\"";

// Removes one row of the bin, by its number there.
std::string binRowRemoval() {
    return sqlText({"DELETE FROM ", schema::kEntryBinTable, " WHERE \"回收编号\" = ?"});
}

}  // namespace

Result<std::vector<long long>> moveToBin(LedgerCursor& cursor, const std::vector<int>& entryIds,
                                         const DateTime& now) {
    const std::string copy = sqlText({"INSERT INTO ", schema::kEntryBinTable, " (\"我的编号\", ",
                                      kColumns, ", \"删除时间\") SELECT \"我的编号\", ", kColumns,
                                      ", ? FROM ", schema::kEntryTable, " WHERE \"我的编号\" = ?"});
    const std::string remove =
        sqlText({"DELETE FROM ", schema::kEntryTable, " WHERE \"我的编号\" = ?"});
    const std::string when = timestampText(now);
    std::vector<long long> binIds;
    binIds.reserve(entryIds.size());
    for (int id : entryIds) {
        // The deletion time binds to the first ? and the Entry number to the second, in the order
        // they appear in the statement.
        if (Status copied = cursor.query(copy, {when, id}); !copied) return copied;
        // No copied row means the number is not in the ledger. Nothing is deleted and no bin
        // number is returned for it, so the result can be shorter than entryIds.
        if (cursor.changedRowCount() == 0) continue;  // already gone
        binIds.push_back(cursor.lastInsertId());
        if (Status deleted = cursor.query(remove, {id}); !deleted) return deleted;
    }
    cursor.closeCursor();
    return binIds;
}

Result<std::vector<BinnedEntry>> listBin(LedgerCursor& cursor) {
    std::vector<BinnedEntry> binned;
    const Status read = cursor.forEachRow(
        sqlText({"SELECT \"回收编号\", \"我的编号\", \"我的日期\", \"我的收入\", \"我的支出\", ",
                 "\"我的备注\", \"我的操作员\", \"我的日\", \"我的月\", \"我的年\", \"删除时间\"",
                 " FROM ", schema::kEntryBinTable,
                 " ORDER BY \"删除时间\" DESC, \"回收编号\" DESC"}),
        {}, [&](const RowReader& row) {
            BinnedEntry item;
            item.binId = row.whole(0);
            // The values follow the SELECT's order, not the table's: income is read before expense
            // here, matching Entry's field order.
            item.entry = {static_cast<int>(row.whole(1)),
                          std::string(row.text(2)),
                          row.number(3),
                          row.number(4),
                          std::string(row.text(5)),
                          std::string(row.text(6)),
                          std::string(row.text(7)),
                          std::string(row.text(8)),
                          std::string(row.text(9))};
            item.deletedAt = row.text(10);
            binned.push_back(std::move(item));
        });
    if (!read) return read;
    return binned;
}

Result<int> restoreFromBin(LedgerCursor& cursor, long long binId) {
    // A NULL number makes the database give the next free one.
    const std::string restore =
        sqlText({"INSERT INTO ", schema::kEntryTable, " (\"我的编号\", ", kColumns,
                 ") SELECT CASE WHEN \"我的编号\" <= 0 OR EXISTS (SELECT 1 FROM ",
                 schema::kEntryTable, " AS taken WHERE taken.\"我的编号\" = binned.\"我的编号\")",
                 " THEN NULL ELSE \"我的编号\" END, ", kColumns, " FROM ", schema::kEntryBinTable,
                 " AS binned WHERE \"回收编号\" = ?"});
    // Example: for a bin row with 我的编号 42, if 42 is free in the entry table it is reused. If 42 is
    // taken, or the number is 0 or below, NULL gets a new number, and lastInsertId() reports which
    // one it was.
    if (Status back = cursor.query(restore, {binId}); !back) return back;
    // An unknown bin number copies nothing and leaves the bin untouched.
    if (cursor.changedRowCount() == 0) return Status::notFound("回收站中没有这条记录");
    const auto id = static_cast<int>(cursor.lastInsertId());
    // The bin row is removed only after the Entry is back, so a failed insert keeps the Entry in
    // the bin.
    if (Status removed = cursor.query(binRowRemoval(), {binId}); !removed) return removed;
    cursor.closeCursor();
    return id;
}

Status purgeFromBin(LedgerCursor& cursor, const std::vector<long long>& binIds) {
    for (long long binId : binIds) {
        // Stops at the first failure; rows removed before it stay removed unless the caller's
        // transaction rolls back.
        if (Status removed = cursor.query(binRowRemoval(), {binId}); !removed) return removed;
    }
    return Status::ok();
}

BinExpiry binExpiry(int days, const DateTime& now, const std::string& thisComputer) {
    // One cutoff feeds both tests: its text for the deletion time, and its milliseconds for the
    // change time of rows from other computers.
    const DateTime cutoff = addDays(now, -days);
    return {timestampText(cutoff), thisComputer, millisOfLocalDateTime(cutoff)};
}

Status purgeBinOlderThan(LedgerCursor& cursor, const BinExpiry& expiry) {
    return cursor.query(
        sqlText({"DELETE FROM ", schema::kEntryBinTable, " WHERE ", kBinExpiryWhere}),
        {expiry.deletedBefore, expiry.thisComputer,
         static_cast<long long>(expiry.changedBeforeMillis)});
}

}  // namespace pennywren
