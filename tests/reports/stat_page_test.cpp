/*
 * Tests the shared report page: the scales its bars are measured against, bar widths, the page
 * prologue and escaping. It also checks that writing a page in GBK turns characters outside GBK
 * into numeric references and refuses bytes that are not UTF-8.
 */
#include "reports/stat_page.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace pennywren {
namespace {

using testing::readBytes;
using testing::TempFolder;

TEST(StatPage, AnEmptyReportIsHeadAndTailOnTheDefaultScales) {
    // With no rows, both scales are 50000.
    const StatScales scales = statScales({});
    EXPECT_EQ(scales.expense, 50000);
    EXPECT_EQ(scales.income, 50000);
    const std::string page = statPage({});
    // No row is started, so the page is only head and tail.
    EXPECT_EQ(page.find("<tr>\r\n\t\t<td width=\"9%\""), std::string::npos);
    const std::string end = "\t</tr>\r\n\t</table>\r\n</body>\r\n</html>\r\n";
    EXPECT_EQ(page.substr(page.size() - end.size()), end);
    EXPECT_EQ(page.substr(0, pagePrologue("统计信息").size()), pagePrologue("统计信息"));
}

// The width is whole / scale × 95%, with at most two decimals and no trailing zeros. For example,
// 1999 of 2000 gives 94.95%, and 1 of 3 gives 31.67%.
TEST(StatPage, BarsAreSharesOfScalesWithFloors) {
    const struct {
        double whole;
        double scale;
        const char* width;
    } cases[] = {
        {1999, 2000, "94.95%"}, {2000, 2000, "95%"},   {0, 2000, "0%"},
        {1000, 2000, "47.5%"},  {500, 12000, "3.96%"}, {1, 3, "31.67%"},
    };
    for (const auto& c : cases) EXPECT_EQ(barWidth(c.whole, c.scale), c.width) << c.whole;
    // Incomes all below 10000 are measured against 10000: none reaches 95%.
    const StatScales scales = statScales({{"a", 10, 9000}, {"b", 1500, 100}});
    EXPECT_EQ(scales.expense, 2000);
    EXPECT_EQ(scales.income, 10000);
    // A large income does not change the expense scale, which follows the 3000 expense.
    EXPECT_EQ(statScales({{"a", 3000, 20000}}).expense, 3000);
}

TEST(StatPage, ThePrologueEndsInTheTitle) {
    EXPECT_EQ(pagePrologue("日记"),
              "<html>\r\n\r\n<head>\r\n<meta http-equiv=\"Content-Language\" content=\"zh-cn\">\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
              "<title>日记</title>\r\n");
}

TEST(ReportPage, CharactersOutsideGbkBecomeReferences) {
    TempFolder folder;
    const std::string path = folder.file("page.htm");
    ASSERT_TRUE(writeReportPage(path, "宝宝😀𪚥"));
    EXPECT_EQ(readBytes(path), "\xB1\xA6\xB1\xA6&#x1F600;&#x2A6A5;");
    // Bytes that are not UTF-8 are refused with Refused rather than written.
    EXPECT_EQ(writeReportPage(path, "\xFF").code(), StatusCode::Refused);
    // The single quote is escaped as well, as &#39;.
    EXPECT_EQ(htmlEscaped("<b>&\"x\"</b> 'y'"),
              "&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt; &#39;y&#39;");
}

}  // namespace
}  // namespace pennywren
