/*
 * Turns the ledger's Entry table into the figures of the statistics tabs. groupTotals runs one
 * grouped query whose ordered results feed groupListPage, chartChoices, dayChart and monthChart,
 * which only reshape them. pieSlices queries separately, per name or description within a scope,
 * and sliceShare, shareText and sliceFigures turn its slices into legend text; the scope helpers
 * map the pie tab's choosers onto its arguments.
 */
#include "reports/breakdowns.h"

#include <algorithm>
#include <cmath>

#include "ledger/conversions.h"
#include "ledger/ledger_schema.h"
#include "ledger/sql_text.h"
#include "ledger/statements.h"
#include "ledger/text_helpers.h"
#include "reports/periods.h"
#include "reports/summary.h"

namespace pennywren {

namespace {

// Maps each grouping to the Entry column holding its key; the last return covers a value outside
// the enum.
const char* keyColumn(Grouping grouping) {
    switch (grouping) {
        case Grouping::Year:
            return "我的年";
        case Grouping::Month:
            return "我的月";
        case Grouping::Day:
            return "我的日";
    }
    return "我的日";
}

std::string labelOf(const std::string& key, Grouping grouping) {
    switch (grouping) {
        case Grouping::Year:
            return yearLabel(key);
        case Grouping::Month:
            return longMonthLabel(key);
        case Grouping::Day:
            return longDayLabel(key);
    }
    return key;
}

}  // namespace

// The query orders by the key, which chartChoices relies on to find runs of one period. SQLite's
// total() yields 0.0 for a group whose amounts are all null. Each sum is kept twice: cut by cutSum
// for display, and as read back from its number text.
Result<std::vector<GroupTotal>> groupTotals(LedgerCursor& cursor, Grouping grouping) {
    const std::string column = keyColumn(grouping);
    std::vector<GroupTotal> totals;
    const Status read = cursor.forEachRow(
        sqlText({"SELECT ", column, ", total(我的支出), total(我的收入) FROM ", schema::kEntryTable,
                 " GROUP BY ", column, " ORDER BY ", column, " ASC"}),
        {}, [&](const RowReader& row) {
            totals.push_back({std::string(row.text(0)), cutSum(row.number(1)),
                              cutSum(row.number(2)), textToNumber(numberText(row.number(1))),
                              textToNumber(numberText(row.number(2)))});
        });
    if (!read) return read;
    return totals;
}

std::string groupListPage(const std::vector<GroupTotal>& totals, Grouping grouping) {
    std::vector<StatRow> rows;
    rows.reserve(totals.size());
    for (const GroupTotal& total : totals) {
        rows.push_back({htmlEscaped(labelOf(total.key, grouping)), total.expense, total.income});
    }
    return statPage(rows);
}

std::vector<std::string> chartChoices(const std::vector<GroupTotal>& totals, Grouping grouping) {
    std::vector<std::string> choices;
    if (grouping == Grouping::Year) return choices;
    for (const GroupTotal& total : totals) {
        // The keys come in order, so one period's keys follow each other.
        std::string enclosing = total.key.substr(0, total.key.rfind('/'));
        if (choices.empty() || choices.back() != enclosing) choices.push_back(std::move(enclosing));
    }
    return choices;
}

DayChart dayChart(const std::vector<GroupTotal>& days, const std::string& monthKey, bool expense) {
    DayChart chart;
    chart.seriesName = expense ? "支出" : "收入";
    chart.colour = expense ? kDayExpenseColour : kDayIncomeColour;
    chart.title =
        replaceAll(monthKey, "/", "年") + (expense ? "月的每日支出统计图" : "月的每日收入统计图");
    std::vector<StatRow> rows;
    for (const GroupTotal& day : days) rows.push_back({day.key, day.expense, day.income});
    // The scale spans every day in the list, not only this month.
    const StatScales scales = statScales(rows);
    for (const GroupTotal& day : days) {
        // Only keys that start with the month and a slash pass; for 2024/03/05 under 2024/03 the
        // rest 05 becomes 5 and fills slot 4.
        if (day.key.rfind(monthKey + "/", 0) != 0) continue;
        const long long number = textToWholeNumber(day.key.substr(monthKey.size() + 1));
        if (number < 1 || number > 31) continue;
        chart.values[static_cast<std::size_t>(number - 1)] = expense ? day.expense : day.income;
        chart.exact[static_cast<std::size_t>(number - 1)] =
            expense ? day.exactExpense : day.exactIncome;
        // Set only when a day of the month is found, so a month without Entries keeps a maximum of
        // 0.
        chart.maximum = expense ? scales.expense : scales.income;
    }
    return chart;
}

MonthChart monthChart(const std::vector<GroupTotal>& months, const std::string& yearKey) {
    MonthChart chart;
    chart.title = yearKey + "年的每月统计信息";
    std::vector<StatRow> rows;
    for (const GroupTotal& month : months) rows.push_back({month.key, month.expense, month.income});
    const StatScales scales = statScales(rows);
    for (const GroupTotal& month : months) {
        // As in dayChart, the scale spans the whole list and stays 0 when no month matches;
        // 2024/11 under 2024 fills slot 10.
        if (textBefore(month.key, "/") != yearKey) continue;
        const long long number = textToWholeNumber(textAfter(month.key, "/"));
        if (number < 1 || number > 12) continue;
        chart.expense[static_cast<std::size_t>(number - 1)] = month.expense;
        chart.income[static_cast<std::size_t>(number - 1)] = month.income;
        chart.exactExpense[static_cast<std::size_t>(number - 1)] = month.exactExpense;
        chart.exactIncome[static_cast<std::size_t>(number - 1)] = month.exactIncome;
        chart.maximum = std::max(scales.expense, scales.income);
    }
    return chart;
}

Result<std::vector<PieSlice>> pieSlices(LedgerCursor& cursor, PieSubject subject, bool expense,
                                        Grouping scope, const std::string& scopeValue) {
    const std::string name = subject == PieSubject::Person ? "我的操作员" : "我的备注";
    const std::string amount = expense ? "我的支出" : "我的收入";
    const std::string threshold = subject == PieSubject::Person ? " >= 1" : " > 10";
    struct Pair {
        std::string name;
        double sum;
    };
    std::vector<Pair> pairs;
    // The single bound parameter is containsPattern's value, matched by LIKE with a backslash as
    // its escape character.
    const Status read = cursor.forEachRow(
        sqlText({"SELECT ", name, ", total(", amount, ") FROM ", schema::kEntryTable, " WHERE ",
                 keyColumn(scope), " LIKE ? ESCAPE '\\' GROUP BY ", name, " HAVING total(", amount,
                 ")", threshold}),
        {containsPattern(scopeValue)}, [&](const RowReader& row) {
            const double sum = textToNumber(numberText(row.number(1)));
            // Sums are reread through their number text and dropped unless isNonZeroAmount accepts
            // them and they are positive.
            if (isNonZeroAmount(sum) && sum > 0) pairs.push_back({std::string(row.text(0)), sum});
        });
    if (!read) return read;
    // Largest first, compared as single-precision numbers; ties keep their order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        // Two sums equal in single precision, like 1000000.01 and 1000000.02, count as a tie and
        // keep the query's order.
        return static_cast<float>(a.sum) > static_cast<float>(b.sum);
    });
    std::vector<PieSlice> slices;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Entries saved without a description still need a name to be read by.
        const bool unnamed = subject == PieSubject::Description && pairs[i].name.empty();
        // The value is the sum rounded down (12.7 gives 12); slices 0 to 4 take kSliceColours in
        // order, the sixth and later kSmallSliceColour.
        slices.push_back(
            {unnamed ? std::string(kNoDescription) : pairs[i].name, std::floor(pairs[i].sum),
             i < kSliceColours.size() ? kSliceColours[i] : kSmallSliceColour, pairs[i].sum});
    }
    return slices;
}

double sliceShare(const std::vector<PieSlice>& slices, std::size_t index) {
    // Shares are of the rounded-down values, not the exact sums; with no positive total every
    // share is 0. index must be below slices.size().
    double total = 0;
    for (const PieSlice& slice : slices) total += slice.value;
    return total > 0 ? slices[index].value / total : 0;
}

std::string shareText(double share) {
    // Tenths of a percent as whole numbers: no locale can change the point.
    const long long tenths = std::llround(share * 1000);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string sliceFigures(const std::vector<PieSlice>& slices, std::size_t index) {
    // The rounded value with its share: 1200 of a total of 3400 gives 1200 (35.3%).
    return numberText(slices[index].value) + " (" + shareText(sliceShare(slices, index)) + ")";
}

std::vector<std::string> keywordChoices(const std::vector<std::string>& descriptions) {
    std::vector<std::string> pieces;
    for (const std::string& description : descriptions) {
        // Duplicates are kept: food/lunch and lunch give food, lunch, lunch.
        for (std::string& piece : nonEmptyPieces(description, '/'))
            pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Returns a reference into known, valid only while known lives.
const std::vector<std::string>& pieScopeChoices(const KnownChoices& known, Grouping grouping) {
    switch (grouping) {
        case Grouping::Year:
            return known.years();
        case Grouping::Month:
            return known.months();
        case Grouping::Day:
            return known.days();
    }
    return known.years();
}

std::string pieScopeValue(const std::string& chosen) {
    // The all-years text maps to the empty value, which pieSlices treats as every Entry.
    return chosen == KnownChoices::kAllYears ? std::string() : chosen;
}

std::string pieTitle(const std::string& scopeText, bool expense) {
    return scopeText + (expense ? " 支出比例图" : " 收入比例图");
}

}  // namespace pennywren
