#include "ledger/month_totals.h"

namespace pennywren {

namespace {

// Sums the months marked stale again from their rows, through the month index.
Status refreshStaleMonths(LedgerCursor& cursor) {
    std::vector<std::string> stale;
    Status listed =
        cursor.forEachRow("SELECT \"我的月\" FROM home_month_totals WHERE \"待重算\" <> 0", {},
                          [&](const RowReader& row) { stale.emplace_back(row.text(0)); });
    if (!listed || stale.empty()) return listed;
    for (const std::string& month : stale) {
        // Entries without a month key are kept under "".
        const char* sums =
            month.empty() ? "SELECT count(*), sum(\"我的支出\"), sum(\"我的收入\") FROM home_sz "
                            "WHERE \"我的月\" IS NULL OR \"我的月\" = ?"
                          : "SELECT count(*), sum(\"我的支出\"), sum(\"我的收入\") FROM home_sz "
                            "WHERE \"我的月\" = ?";
        MonthTotal total{month};
        Status summed = cursor.forEachRow(sums, {month}, [&](const RowReader& row) {
            total.count = row.whole(0);
            total.expense = row.number(1);
            total.income = row.number(2);
        });
        if (!summed) return summed;
        Status stored =
            total.count == 0
                ? cursor.query("DELETE FROM home_month_totals WHERE \"我的月\" = ?", {month})
                : cursor.query(
                      "UPDATE home_month_totals SET \"支出合计\" = ?, \"收入合计\" = ?, "
                      "\"记录数\" = ?, \"待重算\" = 0 WHERE \"我的月\" = ?",
                      {total.expense, total.income, total.count, month});
        cursor.closeCursor();
        if (!stored) return stored;
    }
    return Status::ok();
}

MonthTotal totalOf(const RowReader& row) {
    return {std::string(row.text(0)), row.number(1), row.number(2), row.whole(3)};
}

}  // namespace

Result<std::vector<MonthTotal>> monthTotals(LedgerCursor& cursor) {
    if (Status refreshed = refreshStaleMonths(cursor); !refreshed) return refreshed;
    std::vector<MonthTotal> totals;
    const Status listed = cursor.forEachRow(
        "SELECT \"我的月\", \"支出合计\", \"收入合计\", \"记录数\" FROM home_month_totals "
        "ORDER BY \"我的月\" DESC",
        {}, [&](const RowReader& row) { totals.push_back(totalOf(row)); });
    if (!listed) return listed;
    return totals;
}

Result<MonthTotal> monthTotal(LedgerCursor& cursor, const std::string& month) {
    if (Status refreshed = refreshStaleMonths(cursor); !refreshed) return refreshed;
    MonthTotal total{month};
    const Status read = cursor.forEachRow(
        "SELECT \"我的月\", \"支出合计\", \"收入合计\", \"记录数\" FROM home_month_totals "
        "WHERE \"我的月\" = ?",
        {month}, [&](const RowReader& row) { total = totalOf(row); });
    if (!read) return read;
    return total;
}

}  // namespace pennywren
