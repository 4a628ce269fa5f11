/*
 * Tests the text summaries written after an old ledger or diary file is migrated: counts, totals
 * before and after, what was kept, odd rows and where the original went. Most tests copy a test
 * file into the fixture's ledgers folder, migrate it in place with the fixture's backup folder,
 * and look for substrings in the summary. One test builds a report by hand, so its wording is
 * checked without any file.
 */
#include "migration/migration_summary.h"

#include <gtest/gtest.h>

#include "migration/diary_migration.h"
#include "migration/ledger_migration.h"
#include "migration/migration_fixture.h"

namespace pennywren {
namespace {

using testing::MigrationTest;

// With an empty part this is always true, since find of an empty string returns 0.
bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(MigrationTest, TheSummaryTellsWhatCameOverAndWhereTheOriginalWent) {
    const std::string path = inLedgers("family-ledger.mdb");
    const auto report = migrateLedger(path, path, bak);
    ASSERT_TRUE(report) << report.status().message();
    const std::string summary = ledgerMigrationSummary(*report);
    for (const std::string& part :
         {std::string("记录: 296 条"), std::string("支出合计: 转换前 36680.39, 转换后 36680.39"),
          std::string("收入合计: 转换前 15807.2, 转换后 15807.2"), std::string("帐本密码: 已保留"),
          std::string("宝宝照片: 已保留"), std::string("密码已保留"),
          std::string("原文件保存在: ") + report->originalPath}) {
        EXPECT_TRUE(holds(summary, part)) << part << "\n" << summary;
    }
    // This file is expected to produce no odd-row section at all.
    EXPECT_FALSE(holds(summary, "不合常规")) << summary;
}

TEST_F(MigrationTest, TheSummaryListsTheOddRowsKeptAsTheyWere) {
    const std::string path = inLedgers("odd-ledger.mdb");
    const auto report = migrateLedger(path, path, bak);
    ASSERT_TRUE(report) << report.status().message();
    const std::string summary = ledgerMigrationSummary(*report);
    // The count comes from the report itself, so this checks the heading agrees with the report
    // rather than a fixed number.
    EXPECT_TRUE(holds(summary, "不合常规的记录 " + std::to_string(report->oddEntries.size()) +
                                   " 条, 已保留, 除注明的以外原样不变"))
        << summary;
    for (const OddEntry& odd : report->oddEntries) {
        // Each line must match describeOddEntry exactly, so the summary and that function must
        // stay in step.
        EXPECT_TRUE(holds(summary, "编号 " + std::to_string(odd.id) + ": " + describeOddEntry(odd)))
            << summary;
    }
}

TEST(MigrationSummary, TheSummaryNamesWhatWasNotTakenOverAndWhatWasDone) {
    LedgerMigrationReport report;
    report.originalPath = "/data/Bak/baby 旧格式原件.mdb";
    report.notTakenOver = {"数据表 我的附件", "数据表 home_zbname 的列 email"};
    OddEntry odd;
    odd.id = 7;
    odd.oddities = {EntryOddity::NotANumber};
    odd.nanColumns = {"我的支出"};
    report.oddEntries = {odd};
    const std::string summary = ledgerMigrationSummary(report);
    // Pins the layout: each item on its own line, indented by two spaces, ending with a newline.
    EXPECT_TRUE(holds(summary,
                      "新帐本中没有的内容, 没有转换, 仍保存在原文件中:\n  数据表 我的附件\n  "
                      "数据表 home_zbname 的列 email\n"))
        << summary;
    EXPECT_TRUE(holds(summary, "编号 7: 我的支出 不是数字 (NaN), 已存为空值 (NULL), 不计入合计"))
        << summary;
    EXPECT_TRUE(holds(summary, "原文件保存在: /data/Bak/baby 旧格式原件.mdb")) << summary;
}

TEST_F(MigrationTest, TheDiarySummaryCountsTheNotes) {
    const std::string path = inLedgers("BabyDiary.mdb");
    const auto report = migrateDiary(path, path, bak);
    ASSERT_TRUE(report) << report.status().message();
    const std::string summary = diaryMigrationSummary(*report);
    EXPECT_TRUE(holds(summary, "日记: 50 篇")) << summary;
    // Only checks that the path appears somewhere, not its label.
    EXPECT_TRUE(holds(summary, report->originalPath)) << summary;
}

}  // namespace
}  // namespace pennywren
