#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "platform/date_time.h"

namespace pennywren {

// The all-time totals of a ledger.
struct LedgerTotals {
    std::string expense = "0";  // number text of the sum
    std::string income = "0";
    double dayCount = 0;  // days from the oldest Entry to now, one decimal
};

// A month block of the summary panel.
struct MonthSummary {
    std::string key;      // YYYY/MM
    std::string heading;  // 2010年01月的收支信息
    double expense = 0;   // whole numbers: the sums cut toward zero
    double income = 0;
    std::string balance;  // income - expense
    std::string tooltip;  // with "<br>" and "<hr>" markup
    // The sums before they were cut, for the tooltips and what a screen reader hears.
    double exactExpense = 0;
    double exactIncome = 0;
};

// A year block of the summary panel.
struct YearSummary {
    std::string key;      // YYYY
    std::string heading;  // 2010年的总体收支信息
    double expense = 0;
    double income = 0;
    std::string balance;
    double exactExpense = 0;
    double exactIncome = 0;
};

struct Summary {
    std::array<MonthSummary, 3> months;
    std::array<YearSummary, 2> years;
    LedgerTotals totals;
    std::vector<std::string> monthKeys;  // every month with Entries, newest first
    std::string overview;                // the month tooltips as plain text
};

// Whether the summary shown must be computed again after a change of these
// months' Entries: a block shows one of them or its year, or one of them
// gained its first Entries or lost its last (the list of months changes).
Result<bool> summaryAffectedBy(LedgerCursor& cursor, const Summary& shown,
                               const std::set<std::string>& months);

enum class MonthPhase { Past, Current, Future };

// The largest whole number not above the value; a value within 1e-12 below
// a whole number counts as that number.
double roundDown(double value);
MonthPhase monthPhase(int year, int month, const DateTime& today);
// The tooltip of a month block; `withProjection` for the newest month only.
std::string monthTooltip(const std::string& monthKey, double expense, double income,
                         bool withProjection, const DateTime& today);
// A tooltip as plain text: no rules, line breaks as CR LF.
std::string plainTooltip(const std::string& tooltip);
// The tooltips as plain text, months apart by an empty line.
std::string overviewText(const std::array<MonthSummary, 3>& months);

// The all-time totals alone, as the panel computes them.
Result<LedgerTotals> computeLedgerTotals(LedgerCursor& cursor, const DateTime& now);

// Computes the whole panel from the ledger as of `now`.
Result<Summary> computeSummary(LedgerCursor& cursor, const DateTime& now);

}  // namespace pennywren
