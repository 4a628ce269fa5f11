/*
 * Computes the summary panel: all-time totals, three month blocks and two year blocks, each with
 * cut and exact sums. Everything is built from the ledger's per-month totals, which come newest
 * first. Years are grouped from adjacent months of those totals. When the ledger has too few
 * periods, the blocks are filled with keys counted back from `now`. Month blocks also get a
 * tooltip built from markup, and overviewText flattens these to plain text. summaryAffectedBy
 * decides whether a change to given months means the shown summary must be rebuilt.
 */
#include "reports/summary.h"

#include <algorithm>
#include <cmath>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/ledger_schema.h"
#include "ledger/month_totals.h"
#include "ledger/sql_text.h"
#include "ledger/text_helpers.h"

namespace pennywren {

namespace {

// The margin roundDown allows below a whole number, so that floating-point sums just short of it
// are not floored one lower.
constexpr double kRoundDownTolerance = 0.000000000001;

struct PeriodSums {
    std::string key;
    double expense = 0;  // cut toward zero
    double income = 0;
    // The sums before cutting; the year sums are added up from these.
    double exactExpense = 0;
    double exactIncome = 0;
};

// Month sums newest first, from the ledger's month totals; the blocks show them cut.
std::vector<PeriodSums> monthSums(const std::vector<MonthTotal>& months) {
    std::vector<PeriodSums> sums;
    sums.reserve(months.size());
    for (const MonthTotal& month : months) {
        sums.push_back({month.month, cutSum(month.expense), cutSum(month.income), month.expense,
                        month.income});
    }
    return sums;
}

// Year sums newest first: a month key starts with its year key and "/".
std::vector<PeriodSums> yearSums(const std::vector<MonthTotal>& months) {
    std::vector<PeriodSums> years;
    for (const MonthTotal& month : months) {
        const std::string year = textBefore(month.month, "/");
        // A year starts a new entry only when it differs from the last one, so this grouping
        // relies on the months arriving ordered by year.
        if (years.empty() || years.back().key != year) years.push_back({year});
        years.back().exactExpense += month.expense;
        years.back().exactIncome += month.income;
    }
    // The cut is taken on the year's exact total, not on the cut month sums: months of 0.6 and 0.6
    // give a year of 1, where cutting each month first would give 0.
    for (PeriodSums& year : years) {
        year.expense = cutSum(year.exactExpense);
        year.income = cutSum(year.exactIncome);
    }
    return years;
}

Result<LedgerTotals> ledgerTotals(LedgerCursor& cursor, const std::vector<MonthTotal>& months,
                                  const DateTime& now) {
    LedgerTotals totals;
    const Status queried =
        cursor.query(sqlText({"SELECT min(我的日期) AS oldest FROM ", schema::kEntryTable}));
    if (!queried) return queried;
    const std::string oldest = cursor.getText("oldest");
    // The cursor is closed before the totals loop.
    cursor.closeCursor();
    if (!oldest.empty()) {
        const double days =
            static_cast<double>(secondsBetween(textToDateTime(oldest), now)) / 86400.0;
        const double rounded = std::round(days * 10.0) / 10.0;  // halves away from zero
        // A rounded count not above kAmountTolerance, including a negative one from an oldest date
        // after `now`, shows as 0.
        totals.dayCount = rounded > kAmountTolerance ? rounded : 0.0;
    }
    double expense = 0;
    double income = 0;
    // The all-time totals add up the exact month sums, not the cut ones.
    for (const MonthTotal& month : months) {
        expense += month.expense;
        income += month.income;
    }
    totals.expense = numberText(expense);
    totals.income = numberText(income);
    return totals;
}

// The newest periods with Entries fill the blocks; a block without one gets
// the key `missingKey` names for its place, with zero totals.
template <typename Block, std::size_t N, typename MissingKey>
void fillPeriods(std::array<Block, N>& blocks, const std::vector<PeriodSums>& sums,
                 MissingKey missingKey) {
    for (std::size_t i = 0; i < N; ++i) {
        Block& block = blocks[i];
        // The first min(N, sums.size()) blocks take the newest periods in order. The rest keep
        // their zero amounts and only get a key.
        if (i < sums.size()) {
            block.key = sums[i].key;
            block.expense = sums[i].expense;
            block.income = sums[i].income;
            block.exactExpense = sums[i].exactExpense;
            block.exactIncome = sums[i].exactIncome;
        } else {
            // Blocks are filled in index order, so missingKey may read the key of any earlier
            // block.
            block.key = missingKey(i);
        }
        // The balance comes from the cut sums: income 100 and expense 30 give "70".
        block.balance = numberText(block.income - block.expense);
    }
}

std::string monthHeading(const std::string& key) {
    return replaceAll(key, "/", "年") + "月的收支信息";
}

}  // namespace

double roundDown(double value) {
    const double nearest = std::round(value);
    // 2.9999999999999996 is 3 to within 1e-12 and returns 3. 2.5 rounds to 3, which is too far
    // above it, so it floors to 2.
    if (nearest > value && nearest - value < kRoundDownTolerance) return nearest;
    return std::floor(value);
}

MonthPhase monthPhase(int year, int month, const DateTime& today) {
    if (year == today.year && month == today.month) return MonthPhase::Current;
    // A later year, or the same year with a later month, is Future. Anything else that is not
    // Current is Past.
    if (year > today.year || (year == today.year && month > today.month)) return MonthPhase::Future;
    return MonthPhase::Past;
}

std::string monthTooltip(const std::string& monthKey, double expense, double income,
                         bool withProjection, const DateTime& today) {
    const int year = static_cast<int>(textToWholeNumber(textBefore(monthKey, "/")));
    const int month = static_cast<int>(textToWholeNumber(textAfter(monthKey, "/")));
    const std::string label = replaceAll(monthKey, "/", "年") + "月";
    const MonthPhase phase = monthPhase(year, month, today);
    if (phase == MonthPhase::Future) {
        return label + "信息<br><hr><br>总支出:" + numberText(expense) +
               " 总收入:" + numberText(income);
    }
    const bool validMonth = month >= 1 && month <= 12;
    const int dim = validMonth ? daysInMonth(year, month) : 0;
    // The current month averages expense over the days so far (today's day). Past months use the
    // whole month.
    const int expenseDays = phase == MonthPhase::Current ? today.day : dim;
    // A month key that names no month has no days to average over.
    std::string expenseAverage = "未知";
    std::string projection = "未知";
    std::string incomeAverage = "未知";
    if (validMonth) {
        // On 10 March, an expense of 1234 averages roundDown(123.4) = 123 a day, and the
        // projection is 123 × 31 = 3813. Income always averages over the whole month.
        const double a = roundDown(expense / expenseDays);
        expenseAverage = numberText(a);
        projection = numberText(std::trunc(a * dim));
        incomeAverage = numberText(roundDown(income / dim));
    }
    std::string text = label + "收支信息<br><hr><br>总支出:" + padRight(numberText(expense), 5) +
                       " 平均每日支出:" + expenseAverage + " (" + std::to_string(expenseDays) +
                       "Days)";
    if (withProjection) text += " 预计全月支出:" + projection;
    text += "<br>总收入:" + padRight(numberText(income), 5) + " 平均每日收入:" + incomeAverage +
            " (" + std::to_string(dim) + "Days)";
    return text;
}

std::string plainTooltip(const std::string& tooltip) {
    // "<br><hr>" goes first, so the rule line leaves one line break behind, not two:
    // "…信息<br><hr><br>总支出" becomes "…信息\r\n总支出".
    std::string text = replaceAll(tooltip, "<br><hr>", "");
    text = replaceAll(text, "<br>", "\r\n");
    return replaceAll(text, "<hr>", "");
}

std::string overviewText(const std::array<MonthSummary, 3>& months) {
    // The tooltips are joined in block order, newest month first.
    return plainTooltip(months[0].tooltip + "\r\n\r\n" + months[1].tooltip + "\r\n\r\n" +
                        months[2].tooltip);
}

Result<LedgerTotals> computeLedgerTotals(LedgerCursor& cursor, const DateTime& now) {
    // Both computations read the month totals first; ledgerTotals then runs its own query on the
    // same cursor.
    const auto totalsByMonth = monthTotals(cursor);
    if (!totalsByMonth) return totalsByMonth.status();
    return ledgerTotals(cursor, *totalsByMonth, now);
}

Result<Summary> computeSummary(LedgerCursor& cursor, const DateTime& now) {
    Summary summary;
    const auto totalsByMonth = monthTotals(cursor);
    if (!totalsByMonth) return totalsByMonth.status();
    auto totals = ledgerTotals(cursor, *totalsByMonth, now);
    if (!totals) return totals.status();
    summary.totals = std::move(totals).value();

    const std::vector<PeriodSums> months = monthSums(*totalsByMonth);
    // Every month with Entries is listed here, not just the three shown; summaryAffectedBy
    // compares against this list.
    for (const PeriodSums& sums : months) summary.monthKeys.push_back(sums.key);
    fillPeriods(summary.months, months, [&](std::size_t i) {
        // If the ledger holds only 2024/01 and `now` is in March 2024, the blocks become 2024/01,
        // then 2023/12, then 2023/11.
        return i == 0 ? dateKeys(now).month : previousMonthKey(summary.months[i - 1].key);
    });
    for (std::size_t i = 0; i < summary.months.size(); ++i) {
        MonthSummary& block = summary.months[i];
        block.heading = monthHeading(block.key);
        // Only the newest block, i == 0, gets the full-month projection.
        block.tooltip = monthTooltip(block.key, block.expense, block.income, i == 0, now);
    }
    summary.overview = overviewText(summary.months);

    fillPeriods(summary.years, yearSums(*totalsByMonth), [&](std::size_t i) {
        return i == 0 ? dateKeys(now).year
                      : wholeNumberText(textToWholeNumber(summary.years[0].key) - 1);
    });
    for (YearSummary& block : summary.years) block.heading = block.key + "年的总体收支信息";
    return summary;
}

Result<bool> summaryAffectedBy(LedgerCursor& cursor, const Summary& shown,
                               const std::set<std::string>& months) {
    for (const std::string& month : months) {
        for (const MonthSummary& block : shown.months) {
            // A changed month already shown in a block needs a rebuild whatever its new totals
            // are.
            if (block.key == month) return true;
        }
        for (const YearSummary& block : shown.years) {
            // This is a prefix test: month 2023/05 matches the year block 2023.
            if (month.rfind(block.key + "/", 0) == 0) return true;
        }
        auto total = monthTotal(cursor, month);
        if (!total) return total.status();
        const bool listed = std::find(shown.monthKeys.begin(), shown.monthKeys.end(), month) !=
                            shown.monthKeys.end();
        // A month listed but now empty, or unlisted but now holding Entries, changes monthKeys and
        // so the blocks' order.
        if (listed != (total->count > 0)) return true;
    }
    return false;
}

}  // namespace pennywren
