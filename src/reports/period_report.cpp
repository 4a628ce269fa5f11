/*
 * Builds the period reports from per-day sums. dayTotals runs one grouped query, kDaySums plus a
 * condition, and passes each day's sums through cutSum; three entry points supply the condition.
 * The build functions turn the totals into labelled StatRows, render them with statPage and write
 * the page into the report folder, returning its path only once it is saved. dayCellLabel links a
 * day only when its placeholder file already exists, so writeDayPlaceholders must run before a
 * report for its days to be linked. buildSingleDayPage writes one day's Entries for the page such
 * a link opens.
 */
#include "reports/period_report.h"

#include <map>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "platform/files.h"
#include "reports/day_pages.h"
#include "reports/stat_page.h"
#include "reports/summary.h"

namespace pennywren {

namespace {

// total() gives 0.0 rather than NULL for a day without non-NULL amounts.
const std::string kDaySums =
    sqlText({"SELECT 我的日, total(我的支出), total(我的收入) FROM ", schema::kEntryTable});

// The condition goes between FROM and GROUP BY, so it must be empty or begin with a space and
// WHERE.
Result<std::vector<DayTotal>> dayTotals(LedgerCursor& cursor, const std::string& condition,
                                        const std::vector<SqlValue>& params) {
    std::vector<DayTotal> totals;
    const Status read =
        cursor.forEachRow(kDaySums + condition + " GROUP BY 我的日 ORDER BY 我的日", params,
                          [&](const RowReader& row) {
                              // Columns follow kDaySums: 0 is the day, 1 the expense, 2 the
                              // income.
                              totals.push_back({std::string(row.text(0)), cutSum(row.number(1)),
                                                cutSum(row.number(2))});
                          });
    if (!read) return read;
    return totals;
}

std::vector<StatRow> labelledRows(const std::vector<DayTotal>& totals, const DateTime& today,
                                  const std::string& htmlFolder) {
    std::vector<StatRow> rows;
    rows.reserve(totals.size());
    for (const DayTotal& total : totals) {
        rows.push_back({dayCellLabel(total.day, today, htmlFolder), total.expense, total.income});
    }
    return rows;
}

Result<std::string> written(const std::string& path, const std::string& page) {
    if (Status saved = writeReportPage(path, page); !saved) return saved;
    return path;
}

}  // namespace

Result<std::vector<DayTotal>> dayTotalsOf(LedgerCursor& cursor, const DayList& days) {
    // An empty list gives an empty result without running a query.
    if (days.empty()) return std::vector<DayTotal>{};
    std::string marks;
    std::vector<SqlValue> params;
    for (const std::string& day : days) {
        // One placeholder per day, so three days give "?, ?, ?", bound in list order.
        marks += marks.empty() ? "?" : ", ?";
        params.emplace_back(day);
    }
    return dayTotals(cursor, " WHERE 我的日 IN (" + marks + ")", params);
}

Result<std::vector<DayTotal>> dayTotalsBetween(LedgerCursor& cursor, const DateTime& from,
                                               const DateTime& to) {
    // Both ends are reduced to their date before being compared with 我的时间; BETWEEN includes both.
    return dayTotals(cursor, " WHERE 我的时间 BETWEEN ? AND ?",
                     {storedDateTimeText(dateOnly(from)), storedDateTimeText(dateOnly(to))});
}

Result<std::vector<DayTotal>> allDayTotals(LedgerCursor& cursor) {
    return dayTotals(cursor, "", {});
}

Status writeDayPlaceholders(const std::vector<GroupTotal>& days, const std::string& htmlFolder) {
    for (const GroupTotal& day : days) {
        const std::string label = longDayLabel(day.key);
        const std::string placeholder = htmlFolder + label + ".htm";
        // An existing page is left as it is, so a rerun writes only the new days; on a failure the
        // pages already written stay.
        if (fileExists(placeholder)) continue;
        if (Status written = writeReportPage(placeholder, placeholderPage(label)); !written) {
            return written;
        }
    }
    return Status::ok();
}

std::string dayCellLabel(const std::string& dayText, const DateTime& today,
                         const std::string& htmlFolder) {
    const std::string longLabel = longDayLabel(dayText);
    std::string label = htmlEscaped(longLabel);
    // A day that matches today's day key is shown in red.
    if (dayText == dateKeys(today).day) label = "<font color=red>" + label + "</font>";
    // The file check uses the unescaped label, while the href uses the escaped one.
    if (fileExists(htmlFolder + longLabel + ".htm")) {
        label = "<a href='" + htmlEscaped(longLabel) + ".htm'>" + label + "</a>";
    }
    return label;
}

Result<std::string> buildDayListReport(LedgerCursor& cursor, const DayList& days,
                                       const DateTime& today, const std::string& htmlFolder) {
    const auto totals = dayTotalsOf(cursor, days);
    if (!totals) return totals.status();
    std::vector<StatRow> plain;
    for (const DayTotal& total : *totals) {
        // tongji4.htm shows plain escaped labels, with no link and no colour.
        plain.push_back({htmlEscaped(longDayLabel(total.day)), total.expense, total.income});
    }
    // If tongji4.htm cannot be written, tongji4A.htm is not attempted.
    if (Status saved = writeReportPage(htmlFolder + "tongji4.htm", statPage(plain)); !saved) {
        return saved;
    }
    std::map<std::string, DayTotal> byDay;
    for (const DayTotal& total : *totals) byDay[total.day] = total;
    std::vector<StatRow> everyDay;
    // The list is walked backward; each listed day gets a row, even one without Entries.
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        const auto found = byDay.find(*day);
        // A day without Entries gets a DayTotal with only its day set, so both sums are 0.
        const DayTotal total = found == byDay.end() ? DayTotal{*day} : found->second;
        everyDay.push_back({dayCellLabel(*day, today, htmlFolder), total.expense, total.income});
    }
    // The path of tongji4A.htm is what the single-day page links back to.
    return written(htmlFolder + "tongji4A.htm", statPage(everyDay));
}

Result<std::string> buildRangeReport(LedgerCursor& cursor, const DateTime& from, const DateTime& to,
                                     const DateTime& today, const std::string& htmlFolder) {
    const auto totals = dayTotalsBetween(cursor, from, to);
    if (!totals) return totals.status();
    // Unlike the day-list report, range rows carry the red mark and the placeholder link.
    return written(htmlFolder + "tongji4.htm", statPage(labelledRows(*totals, today, htmlFolder)));
}

Result<std::string> buildAllRecordsReport(LedgerCursor& cursor, const DateTime& today,
                                          const std::string& htmlFolder) {
    const auto totals = allDayTotals(cursor);
    if (!totals) return totals.status();
    return written(htmlFolder + "tongji4A.htm", statPage(labelledRows(*totals, today, htmlFolder)));
}

Status buildSingleDayPage(LedgerCursor& cursor, const std::string& longLabel,
                          const std::string& backTarget, const std::string& htmlFolder) {
    std::vector<DayEntry> entries;
    // The long label is turned back into day text for the query, and Entries come in 我的编号 order.
    const Status read = cursor.forEachRow(
        sqlText({"SELECT 我的支出, 我的收入, 我的备注 FROM ", schema::kEntryTable,
                 " WHERE 我的日 = ? ORDER BY 我的编号"}),
        {dayTextOfLongLabel(longLabel)}, [&](const RowReader& row) {
            entries.push_back({row.number(0), row.number(1), std::string(row.text(2))});
        });
    // A failed read writes no page.
    if (!read) return read;
    return writeReportPage(htmlFolder + "SingleDay.htm",
                           singleDayPage(longLabel, entries, backTarget));
}

}  // namespace pennywren
