#pragma once

#include <string>
#include <vector>

#include "ledger/ledger_store.h"

namespace pennywren {

// The sums of one month's Entries, as the ledger keeps them (version 2).
struct MonthTotal {
    std::string month;  // the month key, YYYY/MM; "" for Entries without one
    double expense = 0;
    double income = 0;
    long long count = 0;
};

// Every month with Entries, newest first, read without writing anything.
// Months whose Entries changed since they were last settled are summed from
// their rows, so the figures are always exact sums; settled, they cost the
// same at every ledger size.
Result<std::vector<MonthTotal>> monthTotals(LedgerCursor& cursor);

// The totals of one month (zero when it has no Entries).
Result<MonthTotal> monthTotal(LedgerCursor& cursor, const std::string& month);

// Stores the sums of the months whose Entries changed and returns their keys.
// Writers call it inside the transaction of their change, after the ledger
// confirmed the write.
Result<std::vector<std::string>> settleMonthTotals(LedgerCursor& cursor);

}  // namespace pennywren
