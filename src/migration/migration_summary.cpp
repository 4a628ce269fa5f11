/*
 * Builds the texts the user reads after a ledger or diary migration, taking every figure from the
 * report passed in. Each function appends lines to one string in a fixed order and always ends
 * with the line saying where the original file is kept. The ledger summary lists at most ten odd
 * entries and five odd counts, and a list that is longer ends in "...", while its header still
 * gives the full count.
 */
#include "migration/migration_summary.h"

#include "ledger/conversions.h"

namespace pennywren {

namespace {

// Beyond these, the summary counts what it does not list.
constexpr std::size_t kListedOddEntries = 10;
constexpr std::size_t kListedOddCounts = 5;

// An empty originalPath is how PlacedFile says the old file stayed where it was, so the line then
// says so instead of naming a path.
std::string originalLine(const std::string& originalPath) {
    return originalPath.empty() ? "原文件仍在原来的位置。" : "原文件保存在: " + originalPath;
}

}  // namespace

std::string ledgerMigrationSummary(const LedgerMigrationReport& report) {
    std::string text = "帐本 \"" + report.name + "\" 已转换为新格式。\n\n";
    text += "记录: " + std::to_string(report.entries) + " 条\n";
    text += "支出合计: 转换前 " + numberText(report.expensesBefore) + ", 转换后 " +
            numberText(report.expensesAfter) + "\n";
    text += "收入合计: 转换前 " + numberText(report.incomesBefore) + ", 转换后 " +
            numberText(report.incomesAfter) + "\n";
    // Only whether a password exists is reported; the password itself never goes into the text.
    text += "帐本密码: " + std::string(report.hasPassword ? "已保留" : "无") + "\n";
    text += "宝宝照片: " +
            (report.photoBytes > 0 ? "已保留 (" + std::to_string(report.photoBytes) + " 字节)"
                                   : std::string("无")) +
            "\n";
    // The password suffix depends only on notepadHasPassword, so a notepad without text but with a
    // password reads "无内容, 密码已保留".
    text += "私密记事本: " + std::string(report.notepadHasText ? "已保留" : "无内容") +
            (report.notepadHasPassword ? ", 密码已保留" : "") + "\n";
    for (const LearnedList& list : report.learnedLists) {
        text += list.title + ": " + std::to_string(list.values) + " 项\n";
    }
    if (!report.oddEntries.empty()) {
        text += "\n不合常规的记录 " + std::to_string(report.oddEntries.size()) +
                " 条, 已保留, 除注明的以外原样不变:\n";
        // Both bounds are needed: with 12 odd entries the header says 12, the first 10 are listed
        // and the line after the loop adds "...".
        for (std::size_t i = 0; i < report.oddEntries.size() && i < kListedOddEntries; ++i) {
            const OddEntry& odd = report.oddEntries[i];
            text += "  编号 " + std::to_string(odd.id) + ": " + describeOddEntry(odd) + "\n";
        }
        if (report.oddEntries.size() > kListedOddEntries) text += "  ...\n";
    }
    if (!report.oddCounts.empty()) {
        text += "\n不是数字的点击数 " + std::to_string(report.oddCounts.size()) + " 个:\n";
        for (std::size_t i = 0; i < report.oddCounts.size() && i < kListedOddCounts; ++i) {
            const OddCount& odd = report.oddCounts[i];
            text += "  " + odd.table + " 编号 " + std::to_string(odd.id) + ": \"" + odd.text +
                    "\" 记为 " + std::to_string(odd.count) + "\n";
        }
        if (report.oddCounts.size() > kListedOddCounts) text += "  ...\n";
    }
    if (!report.notTakenOver.empty()) {
        text += "\n新帐本中没有的内容, 没有转换, 仍保存在原文件中:\n";
        for (const std::string& part : report.notTakenOver) text += "  " + part + "\n";
    }
    // A blank line always separates the original-file line from what comes before, even when no
    // optional section was written.
    return text + "\n" + originalLine(report.originalPath);
}

std::string diaryMigrationSummary(const DiaryMigrationReport& report) {
    std::string text = "宝宝日记已转换为新格式。\n\n日记: " + std::to_string(report.notes) + " 篇";
    // The date range is shown only when firstCreated is set; lastCreated is then printed with it
    // as given.
    if (!report.firstCreated.empty()) {
        text += " (" + report.firstCreated + " 至 " + report.lastCreated + ")";
    }
    return text + "\n\n" + originalLine(report.originalPath);
}

}  // namespace pennywren
