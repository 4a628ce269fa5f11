#pragma once

#include <string>
#include <vector>

#include "ledger/ledger_store.h"
#include "reports/figure_table.h"

namespace pennywren {

struct KeywordRow {
    std::string day;    // YYYY/MM/DD
    double amount = 0;  // as stored
    std::string description;
};

// "按关键词统计": every Entry of the kind with an amount above 0 whose
// description holds the keyword (as typed: "%", "_" and "'" are searched for
// themselves), one row each, in the order they were added.
struct KeywordReport {
    std::string page;  // "tongji5.htm", UTF-8 (see writeReportPage)
    std::string caption;  // 指定支出说明里的关键词统计 (关键词 奶粉) 支出总计:200.5
    std::vector<KeywordRow> rows;  // the page's rows, in its order
    double total = 0;              // of the amounts as stored
};
Result<KeywordReport> keywordReport(LedgerCursor& cursor, const std::string& keyword, bool expense);

// The page's rows as a table: "日期" (2010年01月05日), the side ("支出" or
// "收入", cut to a whole number as the page shows it) and "备注".
FigureTable keywordTable(const KeywordReport& report, bool expense);

// A keyword row's bar: a tenth of the whole amount, "0%" below 1, "90%" above 90.
std::string keywordBarWidth(double whole);

}  // namespace pennywren
