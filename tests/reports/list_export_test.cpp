#include "reports/list_export.h"

#include <gtest/gtest.h>

#include "platform/encoding.h"
#include "reports/stat_page.h"
#include "support/temp_folder.h"

namespace pennywren {
namespace {

// The list as the window shows it: an empty remark cell, the empty row and the
// totals row, and the remark column widened by the user.
ListTable shownList() {
    return {{"编号", "事件日期", "支出金额", "收入金额", "经手人", "备注 (双击修改)"},
            {60, 100, 120, 120, 90, 260},
            {{"1", "2010/03/01", "35", "", "妈妈", "奶粉"},
             {"2", "2010/03/02", "", "100", "爸爸", ""},
             {"", "", "", "", "", ""},
             {"", "统计信息", "总支出:35", "总收入:100", "", ""}}};
}

// The golden files were written by hand from the export formats.
TEST(ListExport, TheWebPageAndTheTextAreByteForByteTheGoldenOnes) {
    testing::TempFolder folder;
    ASSERT_TRUE(writeReportPage(folder.file("temp.htm"), listAsWebPage(shownList())));
    EXPECT_TRUE(testing::readBytes(folder.file("temp.htm")) ==
                testing::readBytes(PENNYWREN_TEST_SOURCE_DIR "/reports/golden/list_export.htm"));
    EXPECT_TRUE(utf8ToGb18030(listAsText(shownList())).value() ==
                testing::readBytes(PENNYWREN_TEST_SOURCE_DIR "/reports/golden/list_export.txt"));
}

TEST(ListExport, CellsAreShownAsTypedAndLongTitlesPushTheColumns) {
    ListTable table = shownList();
    table.rows = {{"1", "2010/03/01", "5", "", "<b>", "a&b"}};
    const std::string page = listAsWebPage(table);
    EXPECT_NE(page.find("<td width=\"90\">&lt;b&gt;</td>"), std::string::npos);
    EXPECT_NE(page.find("a&amp;b"), std::string::npos);
    table.titles[0] = "很长的编号标题";  // 14 bytes: nothing is cut
    EXPECT_EQ(listAsText(table).rfind("很长的编号标题事件日期", 0), 0u);
    table.rows.clear();
    EXPECT_EQ(listAsText(table).find("\r\n") + 2, listAsText(table).size());  // the header only
}

}  // namespace
}  // namespace pennywren
