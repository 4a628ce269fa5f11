/*
 * Tests the keyword report, which sums the expense or the income Entries whose note holds a
 * keyword. It renders them as a page, a caption with the total, and an accessible table. One test
 * pins the written page byte for byte against a golden file. Others check incomes, an empty
 * keyword, keywords holding "%" or a quote (matched as plain text), and the bar width.
 */
#include "reports/keyword_report.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"
#include "ledger/entry_records.h"
#include "platform/files.h"
#include "reports/stat_page.h"

namespace pennywren {
namespace {

class KeywordReportTest : public testing::LedgerTest {
  protected:
    void add(const DateTime& at, double expense, double income, const std::string& note) {
        ASSERT_TRUE(addEntry(cursor, makeEntry(at, income, expense, note, "妈妈")));
    }
    KeywordReport report(const std::string& keyword, bool expense) {
        auto made = keywordReport(cursor, keyword, expense);
        EXPECT_TRUE(made) << made.status().message();
        // A failed report is recorded, and an empty KeywordReport lets the test run on to its own
        // failures.
        return made ? *made : KeywordReport{};
    }
};

// The golden page was written by hand from the page format of the keyword page.
TEST_F(KeywordReportTest, ThePartsExampleIsByteForByteTheGoldenPage) {
    add({2010, 1, 5, 9, 0, 0}, 120.5, 0, "奶粉");
    add({2010, 1, 6, 9, 0, 0}, 0, 30, "奶粉 退款");  // income: not an expense row
    add({2010, 1, 7, 9, 0, 0}, 80, 0, "进口奶粉 <大罐>");
    add({2010, 1, 8, 9, 0, 0}, 15, 0, "尿布");
    // Only the expense notes holding 奶粉 count, 120.5 + 80 = 200.5. The 尿布 note does not match.
    const KeywordReport found = report("奶粉", true);
    EXPECT_EQ(found.caption, "指定支出说明里的关键词统计 (关键词 奶粉) 支出总计:200.5");
    // Writing through writeReportPage means the comparison also covers turning the page into
    // bytes.
    ASSERT_TRUE(writeReportPage(folder.file("tongji5.htm"), found.page));
    EXPECT_TRUE(
        testing::readBytes(folder.file("tongji5.htm")) ==
        testing::readBytes(PENNYWREN_TEST_SOURCE_DIR "/reports/golden/keyword_expense.htm"));
}

TEST_F(KeywordReportTest, IncomesEmptyKeywordsAndKeywordsHoldingWildcards) {
    add({2010, 2, 1, 9, 0, 0}, 0, 2500, "红包");
    add({2010, 2, 2, 9, 0, 0}, 12, 0, "打折50%的玩具");
    add({2010, 2, 3, 9, 0, 0}, 13, 0, "打折500元");
    add({2010, 2, 4, 9, 0, 0}, 0, 0, "打折");  // amount 0: never listed
    const KeywordReport income = report("红包", false);
    EXPECT_NE(income.page.find("2010年02月01日"), std::string::npos);
    // A tenth of 2500 is 250, beyond the limit, so the bar is held at 90%.
    EXPECT_NE(income.page.find("width=\"90%\""), std::string::npos);
    EXPECT_NE(income.page.find("#EC0000"), std::string::npos);
    EXPECT_EQ(income.caption, "指定收入说明里的关键词统计 (关键词 红包) 收入总计:2500");

    // An empty keyword matches every expense note: 12 + 13 = 25, with the 0 Entry left out.
    EXPECT_EQ(report("", true).caption, "指定支出说明里的关键词统计 (关键词 ) 支出总计:25");
    const KeywordReport percent = report("50%", true);
    EXPECT_NE(percent.page.find("打折50%的玩具"), std::string::npos);
    // "50%" matches only where a literal "%" follows "50", so "打折500元" is not listed.
    EXPECT_EQ(percent.page.find("打折500元"), std::string::npos);
    EXPECT_EQ(percent.caption, "指定支出说明里的关键词统计 (关键词 50%) 支出总计:12");
    // A quote in the keyword finds nothing and gives a total of 0, and the report still succeeds.
    EXPECT_EQ(report("'", true).caption, "指定支出说明里的关键词统计 (关键词 ') 支出总计:0");
}

TEST_F(KeywordReportTest, TheTableHoldsThePagesRowsWithTheAmountsTheyWereCutFrom) {
    add({2010, 1, 5, 9, 0, 0}, 120.5, 0, "奶粉");
    add({2010, 1, 7, 9, 0, 0}, 80, 0, "进口奶粉 <大罐>");
    const KeywordReport found = report("奶粉", true);
    // The total keeps the exact sum, not a cut one.
    EXPECT_EQ(found.total, 200.5);
    const FigureTable table = keywordTable(found, true);
    EXPECT_EQ(table.columns, (std::vector<std::string>{"日期", "支出", "备注"}));
    ASSERT_EQ(table.rows.size(), 2u);
    const std::vector<FigureCell>& first = table.rows[0];
    EXPECT_EQ(first[0].shown, "2010年01月05日");
    EXPECT_EQ(first[1].shown, "120");
    EXPECT_EQ(first[1].exact, "120.5");
    EXPECT_EQ(table.rows[1][1].exact, "80");
    EXPECT_EQ(table.rows[1][2].shown, "进口奶粉 <大罐>");  // as typed: the table is no page
    EXPECT_EQ(table.summary, "2 项, 合计 200.5");
    // Income tables name their amount column 收入.
    EXPECT_EQ(keywordTable(report("奶粉", false), false).columns[1], "收入");
}

TEST(KeywordBar, IsATenthWithinItsLimits) {
    const struct {
        double whole;
        const char* width;
    } cases[] = {{250, "25%"}, {9, "0%"}, {10, "1%"}, {1000, "90%"}, {900, "90%"}, {125, "12.5%"}};
    for (const auto& c : cases) EXPECT_EQ(keywordBarWidth(c.whole), c.width) << c.whole;
}

}  // namespace
}  // namespace pennywren
