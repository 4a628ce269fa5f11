/*
 * Tests the breakdown reports over a ledger. These are per-day, per-month and per-year totals with
 * whole-number sums, the choosers and list pages built from them, the day and month chart data
 * with their scales, and pie slices by person or description. Pie slices are checked for their
 * order, colours, dropped small slices and the scope they are limited to. The fixture adds Entries
 * through addEntry on the LedgerTest cursor and reads totals back through groupTotals, failing the
 * test when either step fails.
 */
#include "reports/breakdowns.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"
#include "ledger/entry_records.h"

namespace pennywren {
namespace {

class BreakdownsTest : public testing::LedgerTest {
  protected:
    // The helper takes expense before income, while makeEntry takes income first, so the two are
    // swapped on the way through.
    void add(const DateTime& at, double expense, double income, const std::string& note = "",
             const std::string& person = "妈妈") {
        ASSERT_TRUE(addEntry(cursor, makeEntry(at, income, expense, note, person)));
    }
    std::vector<GroupTotal> totals(Grouping grouping) {
        auto read = groupTotals(cursor, grouping);
        // A failed read is reported but the test goes on with an empty list, so the later size and
        // index checks fail instead.
        EXPECT_TRUE(read) << read.status().message();
        return read ? *read : std::vector<GroupTotal>{};
    }
};

TEST_F(BreakdownsTest, ListsGroupOldestFirstWithWholeSums) {
    // The two Entries of 2023 sum to 0.6 + 0.5 = 1.1 before the year's sum is cut to a whole
    // number.
    add({2023, 12, 31, 9, 0, 0}, 0.6, 0);
    add({2023, 12, 31, 10, 0, 0}, 0.5, 0);
    add({2024, 3, 5, 9, 0, 0}, 10, 2.5);
    const auto years = totals(Grouping::Year);
    ASSERT_EQ(years.size(), 2u);
    // The charts' choosers: the months of the days, the years of the months.
    EXPECT_EQ(chartChoices(totals(Grouping::Day), Grouping::Day),
              (std::vector<std::string>{"2023/12", "2024/03"}));
    EXPECT_EQ(chartChoices(totals(Grouping::Month), Grouping::Month),
              (std::vector<std::string>{"2023", "2024"}));
    EXPECT_TRUE(chartChoices(years, Grouping::Year).empty());
    EXPECT_EQ(years[0].key, "2023");
    EXPECT_EQ(years[0].expense, 1);  // 1.1 cut
    EXPECT_EQ(years[1].income, 2);
    const std::string page = groupListPage(totals(Grouping::Day), Grouping::Day);
    // Day keys are shown as long labels, oldest first.
    EXPECT_LT(page.find("2023年12月31日"), page.find("2024年03月05日"));
    EXPECT_NE(groupListPage(totals(Grouping::Month), Grouping::Month).find("2024年03月"),
              std::string::npos);
}

TEST_F(BreakdownsTest, TheDayChartShowsOneMonthAgainstTheWholeLedgersScale) {
    add({2024, 3, 1, 9, 0, 0}, 120, 0);
    add({2024, 3, 31, 9, 0, 0}, 80, 15);
    add({2024, 1, 10, 9, 0, 0}, 2500.7, 0);  // the largest day of the ledger
    const auto days = totals(Grouping::Day);
    // Values are indexed from 0 for the first of the month, so March 31 is values[30].
    const DayChart march = dayChart(days, "2024/03", true);
    EXPECT_EQ(march.values[0], 120);
    EXPECT_EQ(march.values[30], 80);
    EXPECT_EQ(march.values[15], 0);
    // The maximum is the ledger's largest expense day, January's 2500.7, not March's. It becomes
    // 2500, so fractions are dropped rather than rounded.
    EXPECT_EQ(march.maximum, 2500);
    EXPECT_EQ(march.title, "2024年03月的每日支出统计图");
    EXPECT_EQ(march.colour, 0x80E000u);
    const DayChart income = dayChart(days, "2024/03", false);
    EXPECT_EQ(income.values[30], 15);
    EXPECT_EQ(income.maximum, 10000);  // the income floor
    EXPECT_EQ(income.seriesName, "收入");
    const DayChart april = dayChart(days, "2024/04", true);  // 30 days, none with Entries
    // Reading values[30] for a 30-day month is expected to give 0. A month without any Entries
    // gets a maximum of 0 instead of the ledger's scale.
    EXPECT_EQ(april.values[30], 0);
    EXPECT_EQ(april.maximum, 0);
}

TEST_F(BreakdownsTest, TheMonthChartsMaximumIsTheLargerScale) {
    add({2024, 2, 1, 9, 0, 0}, 300, 0);
    add({2024, 11, 1, 9, 0, 0}, 0, 12000);
    add({2023, 5, 1, 9, 0, 0}, 4000, 0);
    // Only the months of 2024 fill the arrays, indexed from 0 for January, so the 4000 of May 2023
    // is left out. The maximum takes the larger side, the 12000 income over the 300 expense.
    const MonthChart chart = monthChart(totals(Grouping::Month), "2024");
    EXPECT_EQ(chart.expense[1], 300);
    EXPECT_EQ(chart.income[10], 12000);
    EXPECT_EQ(chart.expense[4], 0);  // May of another year
    EXPECT_EQ(chart.maximum, 12000);
    EXPECT_EQ(chart.title, "2024年的每月统计信息");
}

TEST_F(BreakdownsTest, PiesKeepTheirLargestFiveColoursAndDropSmallSlices) {
    const char* people[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚"};
    // Seven people each spend one amount, from 100 down to 94, on the same day. An eighth spends
    // only 0.5.
    for (int i = 0; i < 7; ++i) add({2024, 3, 1, 9, 0, 0}, 100 - i, 0, "", people[i]);
    add({2024, 3, 1, 9, 0, 0}, 0.5, 0, "", "零头");
    // Eight people give seven slices, largest first: the 0.5 slice is dropped.
    auto slices = pieSlices(cursor, PieSubject::Person, true, Grouping::Year, "");
    ASSERT_TRUE(slices);
    ASSERT_EQ(slices->size(), 7u);
    // The five largest slices get their own colours and the remaining ones share a single colour.
    const std::uint32_t colours[] = {0xFF0000, 0xFF8040, 0x80E000, 0xFF5080,
                                     0x8080FF, 0xECEDEC, 0xECEDEC};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ((*slices)[i].label, people[i]);
        EXPECT_EQ((*slices)[i].colour, colours[i]) << i;
    }
    EXPECT_EQ(pieTitle("所有年", false), "所有年 收入比例图");
    // Parts are split at "/", empty parts are dropped, and the order of first appearance is kept.
    EXPECT_EQ(keywordChoices({"奶粉/尿布/", "玩具", "//"}),
              (std::vector<std::string>{"奶粉", "尿布", "玩具"}));

    add({2024, 4, 2, 9, 0, 0}, 10, 0, "整十");
    add({2024, 4, 2, 9, 0, 0}, 10.01, 0, "多一点");
    // Both April notes are single slices. As these cases show, a sum of exactly 10 is dropped,
    // while 10.01 stays and is shown cut to 10.
    slices = pieSlices(cursor, PieSubject::Description, true, Grouping::Month, "2024/04");
    ASSERT_EQ(slices->size(), 1u);
    EXPECT_EQ(slices->front().label, "多一点");
    EXPECT_EQ(slices->front().value, 10);
    add({2024, 4, 3, 9, 0, 0}, 12, 0, "");
    slices = pieSlices(cursor, PieSubject::Description, true, Grouping::Month, "2024/04");
    ASSERT_EQ(slices->size(), 2u);
    // The Entry without a note is labelled "(无说明)" and, at 12, comes before the 10.01 slice.
    EXPECT_EQ(slices->front().label, "(无说明)");
    // A day with no Entries gives an empty list, not a failure.
    EXPECT_TRUE(pieSlices(cursor, PieSubject::Person, true, Grouping::Day, "2024/05/01")->empty());
    // A chosen scope is matched as text: "%" is no wildcard.
    EXPECT_TRUE(pieSlices(cursor, PieSubject::Person, true, Grouping::Year, "%")->empty());
}

TEST_F(BreakdownsTest, APiesScopeOffersWhatTheListsShowedAndAllYearsSelectsEveryEntry) {
    add({2009, 12, 31, 9, 0, 0}, 100, 0, "", "妈妈");
    add({2010, 1, 5, 9, 0, 0}, 200, 0, "", "爸爸");
    add({2010, 2, 5, 9, 0, 0}, 300, 0, "", "妈妈");
    KnownChoices known;
    // 2009 is added twice but offered once, and the year list always starts with the all-years
    // choice.
    for (const char* year : {"2009", "2010", "2009"}) known.addYear(year);
    for (const char* month : {"2009/12", "2010/01", "2010/02"}) known.addMonth(month);
    known.addDay("2010/01/05");
    EXPECT_EQ(pieScopeChoices(known, Grouping::Year),
              (std::vector<std::string>{KnownChoices::kAllYears, "2009", "2010"}));
    EXPECT_EQ(pieScopeChoices(known, Grouping::Month),
              (std::vector<std::string>{"2009/12", "2010/01", "2010/02"}));
    EXPECT_EQ(pieScopeChoices(known, Grouping::Day), std::vector<std::string>{"2010/01/05"});
    known.clear();  // another ledger: only "所有年" is left
    EXPECT_EQ(pieScopeChoices(known, Grouping::Year),
              std::vector<std::string>{KnownChoices::kAllYears});
    EXPECT_TRUE(pieScopeChoices(known, Grouping::Month).empty());

    const struct {
        Grouping grouping;
        const char* chosen;
        std::vector<std::pair<std::string, double>> slices;  // person, sum
    } cases[] = {
        {Grouping::Year, KnownChoices::kAllYears, {{"妈妈", 400}, {"爸爸", 200}}},
        {Grouping::Year, "2010", {{"妈妈", 300}, {"爸爸", 200}}},
        {Grouping::Year, "2009", {{"妈妈", 100}}},
        {Grouping::Year, "2011", {}},
        {Grouping::Month, "2010/01", {{"爸爸", 200}}},
        {Grouping::Day, "2009/12/31", {{"妈妈", 100}}},
        // "所有年" means every Entry whatever grouping it is given with.
        {Grouping::Month, KnownChoices::kAllYears, {{"妈妈", 400}, {"爸爸", 200}}},
    };
    for (const auto& c : cases) {
        const auto slices =
            pieSlices(cursor, PieSubject::Person, true, c.grouping, pieScopeValue(c.chosen));
        ASSERT_TRUE(slices) << c.chosen;
        std::vector<std::pair<std::string, double>> shown;
        for (const PieSlice& slice : *slices) shown.emplace_back(slice.label, slice.value);
        // Slices are compared in order, so the larger sum must come first.
        EXPECT_EQ(shown, c.slices) << c.chosen << " by grouping " << static_cast<int>(c.grouping);
    }
}

}  // namespace
}  // namespace pennywren
