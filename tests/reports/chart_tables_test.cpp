/*
 * Checks the tables that stand beside each chart for a screen reader. For the pie, the days of a
 * month and the months of a year, each row pairs the whole amount that was drawn with the exact
 * sum it was cut from, plus a share. A summary line counts the rows and gives the exact total.
 * spokenRows reads out the first rows and says how many there are when it stops early.
 */
#include "reports/chart_tables.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

class ChartTablesTest : public testing::LedgerTest {
  protected:
    void add(const DateTime& at, double expense, double income, const std::string& person) {
        // Arguments are reordered for makeEntry, which takes income before expense.
        ASSERT_TRUE(addEntry(cursor, makeEntry(at, income, expense, "", person)));
    }
    std::vector<GroupTotal> totals(Grouping grouping) {
        auto read = groupTotals(cursor, grouping);
        EXPECT_TRUE(read) << read.status().message();
        return read ? *read : std::vector<GroupTotal>{};
    }
};

// A row as "shown|exact" cells.
std::vector<std::string> cellsOf(const std::vector<FigureCell>& row) {
    std::vector<std::string> cells;
    // Joining the shown and exact texts with "|" lets one string comparison check both.
    for (const FigureCell& cell : row) cells.push_back(cell.shown + "|" + cell.exact);
    return cells;
}

TEST_F(ChartTablesTest, EveryChartsRowsShowTheDrawnAmountTheSumItWasCutFromAndTheShare) {
    add({2024, 1, 10, 9, 0, 0}, 2500.7, 0, "爸爸");
    add({2024, 3, 1, 9, 0, 0}, 120.5, 0, "妈妈");
    add({2024, 3, 31, 9, 0, 0}, 80, 15.25, "妈妈");
    const auto pie = pieSlices(cursor, PieSubject::Person, true, Grouping::Year, "");
    ASSERT_TRUE(pie);
    const auto days = totals(Grouping::Day);
    // Shares come from the drawn amounts. March's 120 and 80 of 200 give 60.0% and 40.0%, whereas
    // 120.5 of 200.5 would give 60.1%.
    const struct {
        const char* chart;
        FigureTable table;
        std::vector<std::string> columns;
        std::vector<std::vector<std::string>> rows;
        std::string summary;
    } cases[] = {
        {"pie",
         pieTable(*pie, PieSubject::Person),
         {"经手人", "金额", "比例"},
         {{"爸爸|爸爸", "2500|2500.7", "92.6%|92.6%"}, {"妈妈|妈妈", "200|200.5", "7.4%|7.4%"}},
         "2 项, 合计 2701.2"},
        {"days of March, expense",
         dayChartTable(dayChart(days, "2024/03", true)),
         {"日期", "支出", "比例"},
         {{"1日|1日", "120|120.5", "60.0%|60.0%"}, {"31日|31日", "80|80", "40.0%|40.0%"}},
         "2 天有支出, 合计 200.5"},
        {"days of March, income",
         dayChartTable(dayChart(days, "2024/03", false)),
         {"日期", "收入", "比例"},
         {{"31日|31日", "15|15.25", "100.0%|100.0%"}},
         "1 天有收入, 合计 15.25"},
        {"days of April",
         dayChartTable(dayChart(days, "2024/04", true)),
         {"日期", "支出", "比例"},
         {},
         "0 天有支出, 合计 0"},
        {"months of 2024",
         monthChartTable(monthChart(totals(Grouping::Month), "2024")),
         {"月份", "支出", "支出比例", "收入", "收入比例"},
         {{"1月|1月", "2500|2500.7", "92.6%|92.6%", "0|0", "0.0%|0.0%"},
          {"3月|3月", "200|200.5", "7.4%|7.4%", "15|15.25", "100.0%|100.0%"}},
         "2 个月, 支出合计 2701.2, 收入合计 15.25"},
    };
    // Days without an amount get no row. So April yields no rows, a count of 0 and a total of 0.
    for (const auto& c : cases) {
        EXPECT_EQ(c.table.columns, c.columns) << c.chart;
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : c.table.rows) rows.push_back(cellsOf(row));
        EXPECT_EQ(rows, c.rows) << c.chart;
        EXPECT_EQ(c.table.summary, c.summary) << c.chart;
    }
    // A screen reader hears the first rows as they are drawn.
    const FigureTable months = cases[4].table;
    // Cells are joined with spaces and rows with ", ". With a limit of 1 for 2 rows, the count of
    // all rows is added after the first.
    EXPECT_EQ(spokenRows(months, 5), "1月 2500 92.6% 0 0.0%, 3月 200 7.4% 15 100.0%");
    EXPECT_EQ(spokenRows(months, 1), "1月 2500 92.6% 0 0.0%, 等 2 项");
    // A table without rows is spoken as an empty string.
    EXPECT_EQ(spokenRows(cases[3].table, 5), "");
}

}  // namespace
}  // namespace pennywren
