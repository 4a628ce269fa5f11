/*
 * Checks how computeSummary turns the Entries of a test ledger into month blocks, year blocks,
 * totals and an overview text, as seen from a fixed "now". It also checks the helpers that produce
 * those figures: monthTooltip, roundDown and summaryAffectedBy. The SummaryTest fixture adds
 * Entries through the ledger cursor, and each test then computes a summary and compares its texts
 * and numbers. Sums are cut to whole numbers for display but kept exact in the exactExpense and
 * exactIncome fields and in the totals texts.
 */
#include "reports/summary.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"
#include "ledger/conversions.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

// The "now" of most tests is the tenth day of a 31-day March, so current-month averages divide by
// 10 and projections multiply by 31.
const DateTime kMarch10{2010, 3, 10, 12, 0, 0};

class SummaryTest : public testing::LedgerTest {
  protected:
    // Takes expense before income, while makeEntry is passed income first; the last two arguments
    // are empty strings.
    void add(const DateTime& at, double expense, double income) {
        ASSERT_TRUE(addEntry(cursor, makeEntry(at, income, expense, "", "")));
    }
    // Uses EXPECT rather than ASSERT, so a failed computation is reported and the test goes on
    // with a default Summary.
    Summary summarise(const DateTime& now) {
        auto summary = computeSummary(cursor, now);
        EXPECT_TRUE(summary) << summary.status().message();
        return summary ? *summary : Summary{};
    }
};

TEST_F(SummaryTest, TheWorkedExampleOfTheCurrentMonth) {
    add({2010, 3, 2, 9, 0, 0}, 1000.5, 0);
    add({2010, 3, 5, 9, 0, 0}, 234.2, 0);
    add({2010, 3, 6, 9, 0, 0}, 0, 500);
    const Summary summary = summarise(kMarch10);
    const MonthSummary& month = summary.months[0];
    EXPECT_EQ(month.key, "2010/03");
    EXPECT_EQ(month.heading, "2010年03月的收支信息");
    // 1000.5 + 234.2 = 1234.7 is cut to 1234; the balance uses the cut figures, 500 − 1234 = −734.
    EXPECT_EQ(month.expense, 1234);
    EXPECT_EQ(month.income, 500);
    EXPECT_EQ(month.balance, "-734");
    EXPECT_DOUBLE_EQ(month.exactExpense, 1234.7);  // for the tooltips and screen readers
    EXPECT_DOUBLE_EQ(summary.years[0].exactExpense, 1234.7);
    EXPECT_DOUBLE_EQ(summary.years[0].exactIncome, 500);
    // Average expense 1234 / 10 days = 123.4, shown as 123; projection 123 × 31 = 3813. The income
    // average divides by all 31 days: 500 / 31 ≈ 16.1, shown as 16.
    EXPECT_EQ(month.tooltip,
              "2010年03月收支信息<br><hr><br>总支出:1234  平均每日支出:123 (10Days) "
              "预计全月支出:3813<br>总收入:500   平均每日收入:16 (31Days)");
    // The totals keep the uncut number text, unlike the month block.
    EXPECT_EQ(summary.totals.expense, "1234.7");
    EXPECT_EQ(summary.totals.income, "500");
    EXPECT_EQ(summary.monthKeys, (std::vector<std::string>{"2010/03"}));
}

// With no Entries, the three month blocks count back from now's month and the year blocks count
// back from now's year, all showing zeros.
TEST_F(SummaryTest, AnEmptyLedgerShowsTheCurrentPeriodsWithZeros) {
    const Summary summary = summarise(kMarch10);
    const char* months[] = {"2010/03", "2010/02", "2010/01"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(summary.months[i].key, months[i]);
        EXPECT_EQ(summary.months[i].expense, 0);
        EXPECT_EQ(summary.months[i].income, 0);
        EXPECT_EQ(summary.months[i].balance, "0");
    }
    EXPECT_EQ(summary.years[0].key, "2010");
    EXPECT_EQ(summary.years[0].heading, "2010年的总体收支信息");
    EXPECT_EQ(summary.years[1].key, "2009");
    EXPECT_EQ(summary.years[1].balance, "0");
    EXPECT_EQ(summary.totals.expense, "0");
    EXPECT_EQ(summary.totals.income, "0");
    EXPECT_EQ(summary.totals.dayCount, 0);
    // monthKeys lists only months that hold Entries, so it stays empty here.
    EXPECT_TRUE(summary.monthKeys.empty());
}

TEST_F(SummaryTest, ShowsTheNewestMonthsWithEntriesNotTheCurrentOne) {
    add({2009, 11, 20, 9, 0, 0}, 0.5, 0);
    add({2009, 11, 21, 9, 0, 0}, 0.6, 0);
    const Summary summary = summarise(kMarch10);
    // The newest month holding Entries leads, even months before now; its average is 1 / 30 =
    // 0.03, shown as 0, and its projection is 0 × 30 = 0.
    EXPECT_EQ(summary.months[0].key, "2009/11");
    EXPECT_EQ(summary.months[0].expense, 1);  // 1.1 cut
    EXPECT_EQ(summary.months[1].key, "2009/10");
    EXPECT_EQ(summary.months[2].key, "2009/09");
    EXPECT_EQ(summary.years[0].key, "2009");
    EXPECT_EQ(summary.years[1].key, "2008");
    // A past month averages over all its days.
    EXPECT_EQ(summary.months[0].tooltip,
              "2009年11月收支信息<br><hr><br>总支出:1     平均每日支出:0 (30Days) "
              "预计全月支出:0<br>总收入:0     平均每日收入:0 (30Days)");
}

// April lies after now, so it leads and shows only its totals; March, no longer first, keeps its
// averages (100 / 10 = 10) but has no projection.
TEST_F(SummaryTest, AFutureMonthComesFirstAndTheCurrentOneLosesItsProjection) {
    add({2010, 4, 2, 9, 0, 0}, 50, 20);
    add({2010, 3, 1, 9, 0, 0}, 100, 0);
    const Summary summary = summarise(kMarch10);
    EXPECT_EQ(summary.months[0].tooltip, "2010年04月信息<br><hr><br>总支出:50 总收入:20");
    EXPECT_EQ(summary.months[1].tooltip,
              "2010年03月收支信息<br><hr><br>总支出:100   平均每日支出:10 (10Days)"
              "<br>总收入:0     平均每日收入:0 (31Days)");
    // The three blocks are joined with CRLF line ends and a blank line between blocks; February
    // 2010 has 28 days.
    EXPECT_EQ(summary.overview,
              "2010年04月信息\r\n总支出:50 总收入:20\r\n\r\n"
              "2010年03月收支信息\r\n总支出:100   平均每日支出:10 (10Days)\r\n"
              "总收入:0     平均每日收入:0 (31Days)\r\n\r\n"
              "2010年02月收支信息\r\n总支出:0     平均每日支出:0 (28Days)\r\n"
              "总收入:0     平均每日收入:0 (28Days)");
}

TEST_F(SummaryTest, SumsAreReadThroughTheirNumberTextBeforeTheyAreCut) {
    // Ten times 1.1 adds up to 10.999999999999998 as a double.
    for (int day = 1; day <= 10; ++day) add({2010, 3, day, 9, 0, 0}, 1.1, 0);
    Summary summary = summarise(kMarch10);
    // The double sum 10.999999999999998 is read through its number text as 11 before cutting, so
    // it becomes 11 and not 10; the average is 11 / 10, shown as 1.
    EXPECT_EQ(summary.months[0].expense, 11);
    EXPECT_EQ(summary.years[0].expense, 11);
    EXPECT_EQ(summary.months[0].balance, "-11");
    EXPECT_NE(summary.months[0].tooltip.find("总支出:11    平均每日支出:1 (10Days)"),
              std::string::npos)
        << summary.months[0].tooltip;

    // Far beyond any whole-number type: shown as its number text, never wrapped.
    add({2010, 2, 1, 9, 0, 0}, 1e20, 0);
    add({2010, 1, 1, 9, 0, 0}, 0, 1e300);
    summary = summarise(kMarch10);
    // months[1] is February and months[2] is January; February's average is 1e20 / 28, printed as
    // 3.571428571429e+18.
    EXPECT_EQ(numberText(summary.months[1].expense), "1e+20");
    EXPECT_EQ(summary.months[1].balance, "-1e+20");
    EXPECT_NE(summary.months[1].tooltip.find("总支出:1e+20 平均每日支出:3.571428571429e+18"),
              std::string::npos)
        << summary.months[1].tooltip;
    EXPECT_EQ(numberText(summary.months[2].income), "1e+300");
    // Year 2010 adds 11 to 1e20, which a double holds as 1e20.
    EXPECT_EQ(numberText(summary.years[0].expense), "1e+20");
    EXPECT_EQ(summary.totals.income, "1e+300");
}

// 40 / 1 day = 40, projected as 40 × 31 = 1240; 100 / 30 = 3.33 is shown as 3 and projected as 3 ×
// 30 = 90. Month 13 yields the unknown marker and 0 days.
TEST(MonthTooltip, AveragesAndProjections) {
    // On the 1st the average is the whole expense and the projection expense × days.
    EXPECT_NE(monthTooltip("2010/03", 40, 0, true, {2010, 3, 1})
                  .find("平均每日支出:40 (1Days) 预计全月支出:1240"),
              std::string::npos);
    // A past month of 30 days with 100 spent.
    EXPECT_NE(monthTooltip("2009/11", 100, 0, true, kMarch10)
                  .find("平均每日支出:3 (30Days) 预计全月支出:90"),
              std::string::npos);
    // A key that names no month has no averages.
    const std::string broken = monthTooltip("2009/13", 100, 10, true, kMarch10);
    EXPECT_NE(broken.find("平均每日支出:未知 (0Days) 预计全月支出:未知"), std::string::npos);
    EXPECT_NE(broken.find("平均每日收入:未知 (0Days)"), std::string::npos);
}

TEST(RoundDown, ToleratesTinyShortfalls) {
    // Floors the value, but a shortfall of 1e-13 below a whole number still counts as that number
    // while 1e-9 does not; negative values go down, so −0.5 gives −1.
    EXPECT_EQ(roundDown(2.9), 2);
    EXPECT_EQ(roundDown(3.0 - 1e-13), 3);
    EXPECT_EQ(roundDown(3.0 - 1e-9), 2);
    EXPECT_EQ(roundDown(-0.5), -1);
}

TEST_F(SummaryTest, CountsDaysSinceTheOldestEntry) {
    add({2010, 3, 9, 0, 0, 0}, 1, 0);
    // From 9 March 00:00 to 10 March 12:00 is 1.5 days; a "now" equal to the oldest Entry's time
    // gives 0.
    EXPECT_DOUBLE_EQ(summarise(kMarch10).totals.dayCount, 1.5);
    EXPECT_DOUBLE_EQ(summarise({2010, 3, 9, 0, 0, 0}).totals.dayCount, 0);
}

TEST_F(SummaryTest, OnlyAChangeOfAShownPeriodOrOfTheMonthsHeldAsksForANewSummary) {
    // Eight Entries on 1 June of 2003 through 2010 make more months and years than the summary
    // shows, so 2003 falls outside both kinds of block.
    for (int year = 2003; year <= 2010; ++year) add({year, 6, 1, 9, 0, 0}, 10, 0);
    const Summary shown = summarise(kMarch10);
    for (const MonthSummary& block : shown.months) ASSERT_NE(block.key, "2003/06");
    for (const YearSummary& block : shown.years) ASSERT_NE(block.key, "2003");
    add({2006, 1, 1, 9, 0, 0}, 10, 0);  // a month the summary does not list yet
    const struct {
        std::string month;
        bool affected;
    } cases[] = {
        {shown.months[1].key, true},         // a month block
        {shown.years[1].key + "/12", true},  // in a year block
        {"2005/06", false},                  // listed, still holds Entries, not shown
        {"2004/01", false},                  // not listed, holds none
        {"2006/01", true},                   // gained its first Entry
    };
    for (const auto& c : cases) {
        // A month counts as affecting the summary when it lies in a shown month or year block, or
        // when it gains its first Entry.
        EXPECT_EQ(summaryAffectedBy(cursor, shown, {c.month}).value(), c.affected) << c.month;
    }
    // Removes the only 2003/06 row straight from the table, so a month that monthKeys lists is
    // left with no Entries.
    ASSERT_TRUE(cursor.query("DELETE FROM home_sz WHERE 我的月 = '2003/06'"));
    EXPECT_TRUE(summaryAffectedBy(cursor, shown, {"2003/06"}).value()) << "lost its last Entry";
}

}  // namespace
}  // namespace pennywren
