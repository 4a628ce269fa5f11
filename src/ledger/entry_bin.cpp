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

Status moveToBin(LedgerCursor& cursor, const std::vector<int>& entryIds, const DateTime& now) {
    const std::string copy = "INSERT INTO home_sz_bin (\"我的编号\", " + columns() +
                             ", \"删除时间\") SELECT \"我的编号\", " + columns() +
                             ", ? FROM home_sz WHERE \"我的编号\" = ?";
    const std::string when = timestampText(now);
    for (int id : entryIds) {
        if (Status copied = cursor.query(copy, {when, id}); !copied) return copied;
        if (Status deleted = cursor.query("DELETE FROM home_sz WHERE \"我的编号\" = ?", {id});
            !deleted) {
            return deleted;
        }
    }
    return Status::ok();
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
    if (Status found = cursor.query(
            "SELECT \"我的编号\" AS old, (SELECT count(*) FROM home_sz WHERE \"我的编号\" = "
            "home_sz_bin.\"我的编号\") AS taken FROM home_sz_bin WHERE \"回收编号\" = ?",
            {binId});
        !found) {
        return found;
    }
    if (cursor.atEnd()) return Status::notFound("回收站中没有这条记录");
    const bool oldNumberFree = cursor.getInt("taken") == 0 && cursor.getInt("old") > 0;
    const std::string number = oldNumberFree ? "\"我的编号\", " : "";
    if (Status back =
            cursor.query("INSERT INTO home_sz (" + number + columns() + ") SELECT " + number +
                             columns() + " FROM home_sz_bin WHERE \"回收编号\" = ?",
                         {binId});
        !back) {
        return back;
    }
    if (Status numbered = cursor.query("SELECT last_insert_rowid() AS id"); !numbered) {
        return numbered;
    }
    const int id = cursor.getInt("id");
    if (Status removed = cursor.query("DELETE FROM home_sz_bin WHERE \"回收编号\" = ?", {binId});
        !removed) {
        return removed;
    }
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
