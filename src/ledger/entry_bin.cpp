#include "ledger/entry_bin.h"

#include "ledger/date_texts.h"

namespace pennywren {

namespace {

// Every column of an Entry but its number, in the same order in both tables.
constexpr std::string_view kColumns =
    "\"我的日期\", \"我的支出\", \"我的收入\", \"我的备注\", \"我的操作员\", \"我的日\", "
    "\"我的月\", "
    "\"我的年\", \"我的时间\"";

std::string columns() { return std::string(kColumns); }

}  // namespace

Result<std::vector<long long>> moveToBin(LedgerCursor& cursor, const std::vector<int>& entryIds,
                                         const DateTime& now) {
    const std::string copy = "INSERT INTO home_sz_bin (\"我的编号\", " + columns() +
                             ", \"删除时间\") SELECT \"我的编号\", " + columns() +
                             ", ? FROM home_sz WHERE \"我的编号\" = ?";
    const std::string when = timestampText(now);
    std::vector<long long> binIds;
    binIds.reserve(entryIds.size());
    for (int id : entryIds) {
        if (Status copied = cursor.query(copy, {when, id}); !copied) return copied;
        if (cursor.changedRowCount() == 0) continue;  // already gone
        binIds.push_back(cursor.lastInsertId());
        if (Status deleted = cursor.query("DELETE FROM home_sz WHERE \"我的编号\" = ?", {id});
            !deleted) {
            return deleted;
        }
    }
    cursor.closeCursor();
    return binIds;
}

Result<std::vector<BinnedEntry>> listBin(LedgerCursor& cursor) {
    std::vector<BinnedEntry> binned;
    const Status read = cursor.forEachRow(
        "SELECT \"回收编号\", \"我的编号\", \"我的日期\", \"我的收入\", \"我的支出\", "
        "\"我的备注\", "
        "\"我的操作员\", \"我的日\", \"我的月\", \"我的年\", \"删除时间\" FROM home_sz_bin "
        "ORDER BY \"删除时间\" DESC, \"回收编号\" DESC",
        {}, [&](const RowReader& row) {
            BinnedEntry item;
            item.binId = row.whole(0);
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
    if (Status back = cursor.query(
            "INSERT INTO home_sz (\"我的编号\", " + columns() +
                ") SELECT CASE WHEN \"我的编号\" <= 0 OR EXISTS (SELECT 1 FROM home_sz AS taken "
                "WHERE taken.\"我的编号\" = home_sz_bin.\"我的编号\") THEN NULL ELSE "
                "\"我的编号\" END, " +
                columns() + " FROM home_sz_bin WHERE \"回收编号\" = ?",
            {binId});
        !back) {
        return back;
    }
    if (cursor.changedRowCount() == 0) return Status::notFound("回收站中没有这条记录");
    const auto id = static_cast<int>(cursor.lastInsertId());
    if (Status removed = cursor.query("DELETE FROM home_sz_bin WHERE \"回收编号\" = ?", {binId});
        !removed) {
        return removed;
    }
    cursor.closeCursor();
    return id;
}

Status purgeFromBin(LedgerCursor& cursor, const std::vector<long long>& binIds) {
    for (long long binId : binIds) {
        if (Status removed =
                cursor.query("DELETE FROM home_sz_bin WHERE \"回收编号\" = ?", {binId});
            !removed) {
            return removed;
        }
    }
    return Status::ok();
}

Status purgeBinOlderThan(LedgerCursor& cursor, int days, const DateTime& now) {
    return cursor.query("DELETE FROM home_sz_bin WHERE \"删除时间\" < ?",
                        {timestampText(addDays(now, -days))});
}

}  // namespace pennywren
