/*
 * Turns a chart's figures into FigureTable rows for the pie, the day chart and the month chart.
 * Each row pairs the value the chart draws with the exact sum it came from, through amountCell,
 * and adds a share cell. Day and month shares are divided by the total of the drawn values. Each
 * summary instead adds up the exact sums, so the share column and the summary total rest on
 * different sums. Pie shares come from sliceShare, which is given the whole slice list.
 */
#include "reports/chart_tables.h"

#include <numeric>

#include "ledger/conversions.h"

namespace pennywren {

namespace {

// The 0.0 start makes std::accumulate add in double; an integer 0 would truncate the sum at each
// step.
template <std::size_t N>
double sumOf(const std::array<double, N>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// A whole of 0 or less gives a share of 0 instead of dividing by zero; part 30 of whole 120 hands
// 0.25 to shareText.
FigureCell shareCell(double part, double whole) {
    return textCell(shareText(whole > 0 ? part / whole : 0));
}

}  // namespace

FigureTable pieTable(const std::vector<PieSlice>& slices, PieSubject subject) {
    FigureTable table;
    // The first column is titled by what the slices group on: person, or description.
    table.columns = {subject == PieSubject::Person ? "经手人" : "收支说明", "金额", "比例"};
    double exactTotal = 0;
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const PieSlice& slice = slices[i];
        // The summary total adds the exact sums, not the drawn values shown in the rows.
        exactTotal += slice.sum;
        table.rows.push_back({textCell(slice.label), amountCell(slice.value, slice.sum),
                              textCell(shareText(sliceShare(slices, i)))});
    }
    table.summary = std::to_string(slices.size()) + " 项, 合计 " + numberText(exactTotal);
    return table;
}

FigureTable dayChartTable(const DayChart& chart) {
    FigureTable table;
    table.columns = {"日期", chart.seriesName, "比例"};
    const double drawn = sumOf(chart.values);
    for (std::size_t day = 0; day < chart.values.size(); ++day) {
        if (!isNonZeroAmount(chart.exact[day])) continue;
        // Index 0 is the first day, so it is labelled "1日".
        table.rows.push_back({textCell(std::to_string(day + 1) + "日"),
                              amountCell(chart.values[day], chart.exact[day]),
                              shareCell(chart.values[day], drawn)});
    }
    // The count is of kept rows only, but the total adds every day's exact sum, including skipped
    // ones.
    table.summary = std::to_string(table.rows.size()) + " 天有" + chart.seriesName + ", 合计 " +
                    numberText(sumOf(chart.exact));
    return table;
}

FigureTable monthChartTable(const MonthChart& chart) {
    FigureTable table;
    table.columns = {"月份", "支出", "支出比例", "收入", "收入比例"};
    const double expense = sumOf(chart.expense);
    const double income = sumOf(chart.income);
    for (std::size_t month = 0; month < chart.expense.size(); ++month) {
        // A month is kept when either side has an amount; the other side then shows its own
        // amount, possibly zero.
        if (!isNonZeroAmount(chart.exactExpense[month]) &&
            !isNonZeroAmount(chart.exactIncome[month])) {
            continue;
        }
        table.rows.push_back({textCell(std::to_string(month + 1) + "月"),
                              amountCell(chart.expense[month], chart.exactExpense[month]),
                              shareCell(chart.expense[month], expense),
                              amountCell(chart.income[month], chart.exactIncome[month]),
                              shareCell(chart.income[month], income)});
    }
    table.summary = std::to_string(table.rows.size()) + " 个月, 支出合计 " +
                    numberText(sumOf(chart.exactExpense)) + ", 收入合计 " +
                    numberText(sumOf(chart.exactIncome));
    return table;
}

}  // namespace pennywren
