#pragma once

#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "platform/date_time.h"
#include "reports/breakdowns.h"
#include "reports/periods.h"

namespace pennywren {

// The whole sums of one day (cut after reading through their number text).
struct DayTotal {
    std::string day;  // YYYY/MM/DD
    double expense = 0;
    double income = 0;
};

// The days among the list that have Entries, in day order.
Result<std::vector<DayTotal>> dayTotalsOf(LedgerCursor& cursor, const DayList& days);
// The days with Entries from `from` to `to`, both included, in day order.
Result<std::vector<DayTotal>> dayTotalsBetween(LedgerCursor& cursor, const DateTime& from,
                                               const DateTime& to);
// Every day with Entries, in day order.
Result<std::vector<DayTotal>> allDayTotals(LedgerCursor& cursor);

// A day row's label in the period pages: its long label, red when it is
// today, and a link to its placeholder page when that page is in the folder.
std::string dayCellLabel(const std::string& dayText, const DateTime& today,
                         const std::string& htmlFolder);

// Writes the placeholder page of each of the days (a list of days' totals)
// that has none in the folder yet, so the period reports link those days;
// stops at the first page that cannot be written.
Status writeDayPlaceholders(const std::vector<GroupTotal>& days, const std::string& htmlFolder);

// The period reports, written into the report folder. Each gives the path of
// the page the single-day page links back to.
// "tongji4.htm" (the days with Entries, plain labels) and "tongji4A.htm" (every
// day of the list, oldest first, zero where a day has none).
Result<std::string> buildDayListReport(LedgerCursor& cursor, const DayList& days,
                                       const DateTime& today, const std::string& htmlFolder);
// "tongji4.htm" for a free range.
Result<std::string> buildRangeReport(LedgerCursor& cursor, const DateTime& from, const DateTime& to,
                                     const DateTime& today, const std::string& htmlFolder);
// "tongji4A.htm" with every day that has Entries.
Result<std::string> buildAllRecordsReport(LedgerCursor& cursor, const DateTime& today,
                                          const std::string& htmlFolder);
// "SingleDay.htm" for the day with the long label; links back to `backTarget`.
Status buildSingleDayPage(LedgerCursor& cursor, const std::string& longLabel,
                          const std::string& backTarget, const std::string& htmlFolder);

}  // namespace pennywren
