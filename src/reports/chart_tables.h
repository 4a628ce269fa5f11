#pragma once

#include <vector>

#include "reports/breakdowns.h"
#include "reports/figure_table.h"

namespace pennywren {

// The figures a chart draws, as a table beside it: each row's amount as drawn
// (a whole number) with the sum it was cut from, and its share of the drawn
// total; the summary counts the rows and gives the total of the exact sums.

// A pie's slices, largest first: name, "金额", "比例".
FigureTable pieTable(const std::vector<PieSlice>& slices, PieSubject subject);
// The days of the day chart that have an amount: "日期" (3日), the side, "比例".
FigureTable dayChartTable(const DayChart& chart);
// The months of the month chart that have an amount on either side: "月份"
// (3月), "支出", "支出比例", "收入", "收入比例".
FigureTable monthChartTable(const MonthChart& chart);

}  // namespace pennywren
