/*
 * Tests the period reports written as GBK pages into an Html folder. These are a free date range,
 * every day of a named period, all records, the single-day page, and placeholder pages for days.
 * Builds write tongji4.htm holding only days with Entries, day lists also write tongji4A.htm with
 * every day, and each returns the path of the page to open. A day's label is linked only when that
 * day's page already exists in the folder. Pages are read back by decoding GB18030 to UTF-8, and
 * rows are counted by their row colour.
 */
#include "reports/period_report.h"

#include <gtest/gtest.h>

#include "../ledger/ledger_fixture.h"
#include "ledger/entry_records.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "reports/day_pages.h"
#include "reports/stat_page.h"

namespace pennywren {
namespace {

using testing::readBytes;

// A fixed today keeps the periods and the red today label independent of the clock.
const DateTime kToday{2024, 3, 10, 15, 0, 0};

class PeriodReportTest : public testing::LedgerTest {
  protected:
    void SetUp() override {
        LedgerTest::SetUp();
        // The Html folder is made first because every build writes its pages into it.
        ASSERT_TRUE(makeFolders(html));
    }
    void add(const DateTime& at, double expense, double income, const std::string& note = "") {
        ASSERT_TRUE(addEntry(cursor, makeEntry(at, income, expense, note, "妈妈")));
    }
    // A written page as UTF-8 text.
    std::string page(const std::string& name) {
        // value() on a failed decode ends the test with the decoder's message.
        return gb18030ToUtf8(readBytes(html + name)).value();
    }
    // Each match of the row colour counts as one row. The search resumes one past the previous
    // match.
    static int rows(const std::string& page) {
        int count = 0;
        for (auto at = page.find("bgcolor=\"#485C91\""); at != std::string::npos;
             at = page.find("bgcolor=\"#485C91\"", at + 1)) {
            ++count;
        }
        return count;
    }

    // The path ends in "/", so page names are appended directly.
    const std::string html = folder.file("Html/");
};

// The golden page was written by hand from the page format: head, rows, tail,
// CR LF line ends, TABs and ideographic spaces, in GBK.
TEST_F(PeriodReportTest, ARangeReportIsByteForByteTheGoldenPage) {
    // The bar width is 1999 of a scale of 2000, times 95%.
    add({2010, 3, 1, 9, 0, 0}, 1999.99, 0);  // cut to 1999: the largest expense, 94.95%
    add({2010, 3, 2, 9, 0, 0}, 60, 0);
    add({2010, 3, 2, 10, 0, 0}, 40, 500);
    add({2010, 3, 3, 9, 0, 0}, 0, 12000);
    add({2010, 3, 4, 9, 0, 0}, 7, 0);  // outside the range
    // Both ends of the range are included: the 1st through the 3rd.
    ASSERT_TRUE(buildRangeReport(cursor, {2010, 3, 1}, {2010, 3, 3}, kToday, html));
    EXPECT_TRUE(readBytes(html + "tongji4.htm") ==
                readBytes(PENNYWREN_TEST_SOURCE_DIR "/reports/golden/stat_page.htm"));
}

TEST_F(PeriodReportTest, AMonthListsEveryDayOldestFirstWithTodayRedAndKnownDaysLinked) {
    add({2024, 3, 2, 9, 0, 0}, 1999.99, 0);
    add({2024, 3, 2, 18, 0, 0}, 0, 300);
    add({2024, 3, 10, 9, 0, 0}, 5, 0);
    add({2024, 2, 29, 9, 0, 0}, 7, 0);  // outside the month
    // Only a page already on disk makes a day's label a link, so here only the 2nd is linked.
    testing::writeBytes(html + "2024年03月02日.htm", "placeholder");

    const auto back =
        buildDayListReport(cursor, periodDays(Period::ThisMonth, kToday), kToday, html);
    ASSERT_TRUE(back) << back.status().message();
    EXPECT_EQ(*back, html + "tongji4A.htm");

    const std::string every = page("tongji4A.htm");
    // March has 31 days, and every one is a row, with or without Entries.
    EXPECT_EQ(rows(every), 31);
    EXPECT_LT(every.find("2024年03月01日"), every.find("2024年03月31日"));
    EXPECT_NE(every.find("<a href='2024年03月02日.htm'>2024年03月02日</a>"), std::string::npos);
    // kToday is the 10th, so that label is red.
    EXPECT_NE(every.find("<font color=red>2024年03月10日</font>"), std::string::npos);
    EXPECT_NE(every.find(">1999</font>"), std::string::npos);
    EXPECT_NE(every.find("width=\"94.95%\""), std::string::npos);
    EXPECT_EQ(every.find("2024年02月29日"), std::string::npos);

    const std::string withEntries = page("tongji4.htm");
    // There is one row per day with Entries: the 2nd, which holds two Entries, and the 10th.
    EXPECT_EQ(rows(withEntries), 2);
    EXPECT_EQ(withEntries.find("color=red"), std::string::npos);  // plain labels
    EXPECT_EQ(withEntries.find("<a href"), std::string::npos);
}

TEST_F(PeriodReportTest, PlaceholdersLinkTheGivenDaysAndThoseThereAreKept) {
    testing::writeBytes(html + "2024年03月02日.htm", "kept");
    EXPECT_EQ(dayCellLabel("2024/03/05", kToday, html), "2024年03月05日");
    // The existing page for the 2nd keeps its bytes; only the missing 5th gets a placeholder.
    ASSERT_TRUE(writeDayPlaceholders({{"2024/03/02"}, {"2024/03/05"}}, html));
    EXPECT_EQ(readBytes(html + "2024年03月02日.htm"), "kept");
    EXPECT_NE(page("2024年03月05日.htm").find("2024年03月05日的记录"), std::string::npos);
    EXPECT_EQ(dayCellLabel("2024/03/05", kToday, html),
              "<a href='2024年03月05日.htm'>2024年03月05日</a>");
    testing::writeBytes(folder.file("blocked"), "a file where the folder should be");
    // A file standing where the folder should be makes the write fail.
    EXPECT_FALSE(writeDayPlaceholders({{"2024/03/06"}}, folder.file("blocked/")));
}

TEST_F(PeriodReportTest, APeriodWithoutEntriesShowsItsDaysAtZero) {
    // Seven days without Entries: every bar is 0%, so none reaches the full 95%.
    ASSERT_TRUE(buildDayListReport(cursor, periodDays(Period::LastWeek, kToday), kToday, html));
    const std::string every = page("tongji4A.htm");
    EXPECT_EQ(rows(every), 7);
    EXPECT_EQ(every.find("width=\"95%\""), std::string::npos);
    EXPECT_EQ(rows(page("tongji4.htm")), 0);
    // With no Entries the page equals the empty stat page, only head and tail.
    EXPECT_EQ(page("tongji4.htm"), statPage({}));
}

TEST_F(PeriodReportTest, RangesAndAllRecordsLinkBackToTheirOwnPage) {
    add({2024, 3, 1, 0, 0, 0}, 1, 0);
    add({2024, 3, 10, 23, 59, 59}, 2, 0);
    add({2024, 3, 11, 8, 0, 0}, 3, 0);
    // The end day counts whole. The Entry at 23:59:59 on the 10th is in, and the one on the 11th
    // is out.
    const auto range = buildRangeReport(cursor, {2024, 3, 1}, {2024, 3, 10}, kToday, html);
    ASSERT_TRUE(range);
    EXPECT_EQ(*range, html + "tongji4.htm");
    const std::string ranged = page("tongji4.htm");
    EXPECT_EQ(rows(ranged), 2);
    // Range reports also mark today in red.
    EXPECT_NE(ranged.find("<font color=red>2024年03月10日</font>"), std::string::npos);

    const auto all = buildAllRecordsReport(cursor, kToday, html);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, html + "tongji4A.htm");
    // All records gives one row per day with Entries, three here.
    EXPECT_EQ(rows(page("tongji4A.htm")), 3);
}

TEST_F(PeriodReportTest, TheSingleDayPageShowsEveryEntryAsTypedAndLinksBack) {
    add({2024, 3, 2, 9, 0, 0}, 12.5, 0, "<b>&\"x\"</b>");
    add({2024, 3, 2, 10, 0, 0}, 0, 0, "两行\n说明");
    add({2024, 3, 3, 10, 0, 0}, 9, 0, "另一天");
    // The day is given as its long label. The back link is the page passed in, used as given.
    ASSERT_TRUE(buildSingleDayPage(cursor, "2024年03月02日", html + "tongji4A.htm", html));
    const std::string day = page("SingleDay.htm");
    EXPECT_EQ(rows(day), 2);
    EXPECT_NE(day.find("<title>单日查询</title>"), std::string::npos);
    // Notes are escaped, so markup typed into a note shows as text, and line breaks become <br>.
    EXPECT_NE(day.find("<td>&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;</td>"), std::string::npos);
    EXPECT_NE(day.find("两行<br>说明"), std::string::npos);
    EXPECT_NE(day.find(">12.5</font>"), std::string::npos);
    EXPECT_NE(day.find("<a href=\"" + html + "tongji4A.htm\">"), std::string::npos);
    EXPECT_EQ(day.find("另一天"), std::string::npos);
    EXPECT_NE(placeholderPage("2024年03月02日").find("<p>2024年03月02日的记录,查询中请稍等...</p>"),
              std::string::npos);
}

// Only a long day label with a two-digit month and day, followed by exactly ".htm", yields a day.
// Any other name, including one with a prefix, yields an empty string.
TEST(PlaceholderPageTest, OnlyADaysPlaceholderNamesADay) {
    const struct {
        const char* file;
        const char* day;
    } cases[] = {
        {"2024年03月02日.htm", "2024年03月02日"},
        {"2024年12月31日.htm", "2024年12月31日"},
        {"2024年03月02日.html", ""},
        {"2024年3月2日.htm", ""},
        {"2024年03月02日", ""},
        {".htm", ""},
        {"tongji4A.htm", ""},
        {"SingleDay.htm", ""},
        {"返回上一页.htm", ""},
        {"2024/03/02.htm", ""},
        {"x2024年03月02日.htm", ""},
        {"2024年03月0x日.htm", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dayOfPlaceholderPage(c.file), c.day) << c.file;
    }
}

}  // namespace
}  // namespace pennywren
