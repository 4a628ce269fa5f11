/*
 * Reads and settles the per-month sums of the month totals table, whose rows carry a stale flag
 * that triggers set when an Entry of the month changes. Reads take the stored figures and sum only
 * the stale months again from the entry table, writing nothing. settleMonthTotals lists the stale
 * months and sums each one. It writes the result back, or deletes the month's row when no Entries
 * remain. Both paths count and total a month through sumMonth on the same cursor.
 */
#include "ledger/month_totals.h"

#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"

namespace pennywren {

namespace {

const std::string kStoredTotals =
    sqlText({"SELECT \"我的月\", \"支出合计\", \"收入合计\", \"记录数\", \"待重算\" FROM ",
             schema::kMonthTotalsTable});

// A month's totals summed from its rows, through the month index.
Status sumMonth(LedgerCursor& cursor, MonthTotal& total) {
    // Entries without a month key are kept under "".
    const std::string sums = sqlText(
        {"SELECT count(*), total(\"我的支出\"), total(\"我的收入\") FROM ", schema::kEntryTable,
         total.month.empty() ? " WHERE \"我的月\" IS NULL OR \"我的月\" = ?"
                             : " WHERE \"我的月\" = ?"});
    // For the "" month the condition also takes NULL keys, matching the coalesce(month, '') key
    // the triggers store. total() gives 0.0 on no rows, so an emptied month sums to zeros with
    // count 0.
    return cursor.forEachRow(sums, {total.month}, [&](const RowReader& row) {
        total.count = row.whole(0);
        total.expense = row.number(1);
        total.income = row.number(2);
    });
}

// The stored totals in the given order; stale months summed again from
// their rows (not stored: that is settleMonthTotals' work, inside a write).
Result<std::vector<MonthTotal>> readTotals(LedgerCursor& cursor, const std::string& condition,
                                           const std::vector<SqlValue>& params) {
    std::vector<MonthTotal> totals;
    std::vector<std::size_t> stale;
    const Status read =
        cursor.forEachRow(kStoredTotals + condition, params, [&](const RowReader& row) {
            // The index is taken before the push, so it points at the row about to be added. The
            // sums run only after the listing ends, because sumMonth reuses this cursor.
            if (row.whole(4) != 0) stale.push_back(totals.size());
            totals.push_back(
                {std::string(row.text(0)), row.number(1), row.number(2), row.whole(3)});
        });
    if (!read) return read;
    for (std::size_t at : stale) {
        if (Status summed = sumMonth(cursor, totals[at]); !summed) return summed;
    }
    // A month whose Entries were all deleted keeps a stale stored row until it is settled; its
    // fresh count of 0 drops it here.
    std::erase_if(totals, [](const MonthTotal& total) { return total.count == 0; });
    return totals;
}

}  // namespace

Result<std::vector<MonthTotal>> monthTotals(LedgerCursor& cursor) {
    return readTotals(cursor, " ORDER BY \"我的月\" DESC", {});
}

Result<MonthTotal> monthTotal(LedgerCursor& cursor, const std::string& month) {
    auto totals = readTotals(cursor, " WHERE \"我的月\" = ?", {month});
    if (!totals) return totals.status();
    // No stored row, or one dropped for a zero count, gives a zero total that carries the
    // requested month.
    return totals->empty() ? MonthTotal{month} : totals->front();
}

Result<std::vector<std::string>> settleMonthTotals(LedgerCursor& cursor) {
    std::vector<std::string> stale;
    Status listed = cursor.forEachRow(
        sqlText({"SELECT \"我的月\" FROM ", schema::kMonthTotalsTable, " WHERE \"待重算\" <> 0"}),
        {}, [&](const RowReader& row) { stale.emplace_back(row.text(0)); });
    // All keys are listed before any write, because the sums, updates and deletes reuse this
    // cursor. A listing failure leaves the loop at its first step.
    for (const std::string& month : stale) {
        if (!listed) break;
        MonthTotal total{month};
        listed = sumMonth(cursor, total);
        if (!listed) break;
        if (total.count == 0) {
            listed = cursor.query(
                sqlText({"DELETE FROM ", schema::kMonthTotalsTable, " WHERE \"我的月\" = ?"}),
                {month});
        } else {
            listed = cursor.query(sqlText({"UPDATE ", schema::kMonthTotalsTable,
                                           " SET \"支出合计\" = ?, \"收入合计\" = ?, "
                                           "\"记录数\" = ?, \"待重算\" = 0 WHERE \"我的月\" = ?"}),
                                  {total.expense, total.income, total.count, month});
        }
        // Closed after each write, so the next month's sum starts on a free cursor.
        cursor.closeCursor();
    }
    // Any failure returns only that status. Months already written before it stay as written
    // inside the caller's transaction.
    if (!listed) return listed;
    return stale;
}

}  // namespace pennywren
