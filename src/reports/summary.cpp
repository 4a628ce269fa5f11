#include "reports/summary.h"

#include <cmath>

#include "ledger/conversions.h"
#include "ledger/date_texts.h"
#include "ledger/text_helpers.h"

namespace pennywren {

namespace {

constexpr double kRoundDownTolerance = 0.000000000001;

struct PeriodSums {
    std::string key;
    double expense = 0;
    double income = 0;
};

// Sums per month or year key, newest first. The key column is the program's own name.
Result<std::vector<PeriodSums>> periodSums(LedgerCursor& cursor, const std::string& keyColumn) {
    const Status queried = cursor.query("SELECT " + keyColumn +
                                        ", sum(我的支出) AS 我的支出, sum(我的收入) AS 我的收入 "
                                        "FROM home_sz GROUP BY " +
                                        keyColumn + " ORDER BY " + keyColumn + " DESC");
    if (!queried) return queried;
    std::vector<PeriodSums> sums;
    for (; !cursor.atEnd(); cursor.moveNext()) {
        sums.push_back({cursor.getText(keyColumn), cutSum(cursor.getNumber("我的支出")),
                        cutSum(cursor.getNumber("我的收入"))});
    }
    cursor.closeCursor();
    return sums;
}

Result<LedgerTotals> ledgerTotals(LedgerCursor& cursor, const DateTime& now) {
    LedgerTotals totals;
    Status queried = cursor.query("SELECT min(我的日期) AS oldest FROM home_sz");
    if (!queried) return queried;
    const std::string oldest = cursor.getText("oldest");
    if (!oldest.empty()) {
        const double days =
            static_cast<double>(secondsBetween(textToDateTime(oldest), now)) / 86400.0;
        const double rounded = std::round(days * 10.0) / 10.0;  // halves away from zero
        totals.dayCount = rounded > kAmountTolerance ? rounded : 0.0;
    }
    queried =
        cursor.query("SELECT sum(我的支出) AS 我的支出, sum(我的收入) AS 我的收入 FROM home_sz");
    if (!queried) return queried;
    totals.expense = numberText(cursor.getNumber("我的支出"));
    totals.income = numberText(cursor.getNumber("我的收入"));
    cursor.closeCursor();
    return totals;
}

// The newest periods with Entries fill the blocks; a block without one gets
// the key `missingKey` names for its place, with zero totals.
template <typename Block, std::size_t N, typename MissingKey>
void fillPeriods(std::array<Block, N>& blocks, const std::vector<PeriodSums>& sums,
                 MissingKey missingKey) {
    for (std::size_t i = 0; i < N; ++i) {
        Block& block = blocks[i];
        if (i < sums.size()) {
            block.key = sums[i].key;
            block.expense = sums[i].expense;
            block.income = sums[i].income;
        } else {
            block.key = missingKey(i);
        }
        block.balance = numberText(block.income - block.expense);
    }
}

std::string monthHeading(const std::string& key) {
    return replaceAll(key, "/", "年") + "月的收支信息";
}

}  // namespace

double cutSum(double sum) { return std::trunc(textToNumber(numberText(sum))); }

double roundDown(double value) {
    const double nearest = std::round(value);
    if (nearest > value && nearest - value < kRoundDownTolerance) return nearest;
    return std::floor(value);
}

MonthPhase monthPhase(int year, int month, const DateTime& today) {
    if (year == today.year && month == today.month) return MonthPhase::Current;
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
    const int expenseDays = phase == MonthPhase::Current ? today.day : dim;
    // A month key that names no month has no days to average over.
    std::string expenseAverage = "未知";
    std::string projection = "未知";
    std::string incomeAverage = "未知";
    if (validMonth) {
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
    std::string text = replaceAll(tooltip, "<br><hr>", "");
    text = replaceAll(text, "<br>", "\r\n");
    return replaceAll(text, "<hr>", "");
}

std::string overviewText(const std::array<MonthSummary, 3>& months) {
    return plainTooltip(months[0].tooltip + "\r\n\r\n" + months[1].tooltip + "\r\n\r\n" +
                        months[2].tooltip);
}

Result<Summary> computeSummary(LedgerCursor& cursor, const DateTime& now) {
    Summary summary;
    auto totals = ledgerTotals(cursor, now);
    if (!totals) return totals.status();
    summary.totals = std::move(totals).value();

    auto months = periodSums(cursor, "我的月");
    if (!months) return months.status();
    for (const PeriodSums& sums : *months) summary.monthKeys.push_back(sums.key);
    fillPeriods(summary.months, *months, [&](std::size_t i) {
        return i == 0 ? dateKeys(now).month : previousMonthKey(summary.months[i - 1].key);
    });
    for (std::size_t i = 0; i < summary.months.size(); ++i) {
        MonthSummary& block = summary.months[i];
        block.heading = monthHeading(block.key);
        block.tooltip = monthTooltip(block.key, block.expense, block.income, i == 0, now);
    }
    summary.overview = overviewText(summary.months);

    auto years = periodSums(cursor, "我的年");
    if (!years) return years.status();
    fillPeriods(summary.years, *years, [&](std::size_t i) {
        return i == 0 ? dateKeys(now).year
                      : wholeNumberText(textToWholeNumber(summary.years[0].key) - 1);
    });
    for (YearSummary& block : summary.years) block.heading = block.key + "年的总体收支信息";
    return summary;
}

}  // namespace pennywren
