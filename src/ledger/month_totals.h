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

// Every month with Entries, newest first. Months whose Entries changed since
// they were last summed are summed again from their rows first, so the
// figures are exact sums and cost the same at every ledger size.
Result<std::vector<MonthTotal>> monthTotals(LedgerCursor& cursor);

// The totals of one month (zero when it has no Entries).
Result<MonthTotal> monthTotal(LedgerCursor& cursor, const std::string& month);

}  // namespace pennywren
